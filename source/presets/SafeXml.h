#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace durovar
{

// Largest XML text the instrument parses (a preset file is a few kilobytes,
// a host state blob some tens of kilobytes).
constexpr size_t kMaxXmlTextBytes = 16u * 1024u * 1024u;

// Deepest element nesting accepted; the framework's parser recurses once per
// level, so absurd nesting is refused before it can exhaust the stack.
constexpr int kMaxXmlNesting = 64;

// True when the text's element nesting stays within the limit and it holds
// no DOCTYPE or entity declarations (whose expansion the framework's parser
// does not bound). Quoted attribute values, comments, CDATA sections and
// processing instructions are skipped.
bool xmlTextIsAcceptable (const char* text, size_t length, int limit = kMaxXmlNesting) noexcept;

// Parses UTF-8 XML text after the size and nesting checks; nullptr when the
// text is refused or is not well-formed XML.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const char* utf8, size_t length);

} // namespace durovar
