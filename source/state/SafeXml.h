#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace durovar
{

// Largest XML text the instrument parses (a preset file is a few kilobytes,
// a host state blob some tens of kilobytes).
constexpr size_t kMaxXmlTextBytes = 16u * 1024u * 1024u;

// What one document may hold. The instrument writes a root with 293
// attributes (a preset) or a root with 357 two-attribute children (a state),
// so these leave room for growth while keeping every step of reading,
// converting and saving small whatever the text says.
struct XmlLimits
{
    size_t maxBytes = kMaxXmlTextBytes;
    int maxDepth = 32;                 // element nesting, the root being 1
    int maxElements = 4096;
    int maxAttributesPerElement = 1024;
    int maxAttributes = 16384;         // over the whole document
};

// A document read by readXmlDocument: the root element, or an empty root and
// a message saying what is wrong and on which line.
struct XmlReadResult
{
    std::unique_ptr<juce::XmlElement> root;
    juce::String error;
};

// Reads UTF-8 XML text in one pass with an explicit element stack (no
// recursion, so no input can exhaust the stack) and accepts only a whole,
// well-formed document within the limits: an optional byte-order mark, XML
// declaration, comments and processing instructions, then one root element.
// Refused: document type declarations, unknown entities, duplicate
// attributes, unquoted values, unclosed or mismatched tags, text cut short,
// anything after the root, invalid UTF-8 and raw control characters. The
// text ends at its first zero byte. Text content and CDATA are checked and
// dropped (the instrument's documents keep everything in attributes).
XmlReadResult readXmlDocument (const char* utf8, size_t length, const XmlLimits& limits = {});

// readXmlDocument's root, or nullptr.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const char* utf8, size_t length);

} // namespace durovar
