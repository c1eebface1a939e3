// The bounded XML reader behind preset files and state blobs: it takes whole
// well-formed documents within its limits, refuses everything else with a
// message, and never recurses, whatever the text.

#include "state/SafeXml.h"

#include <gtest/gtest.h>

using namespace durovar;

namespace
{
// Passes the UTF-8 byte count rather than the character count, so multi-byte characters are
// measured correctly.
XmlReadResult readText (const juce::String& text)
{
    return readXmlDocument (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Element names and attributes, depth first, ignoring text: what a value tree keeps.
bool sameElements (const juce::XmlElement& a, const juce::XmlElement& b)
{
    // Attributes must match by position as well as by name and value, so a reader that reorders
    // them does not pass.
    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes())
        return false;
    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (a.getAttributeName (i) != b.getAttributeName (i) || a.getAttributeValue (i) != b.getAttributeValue (i))
            return false;
    // Text children are left out before pairing, so character data and white space never affect
    // the result. The remaining children are compared pairwise by position.
    std::vector<const juce::XmlElement*> ca, cb;
    for (auto* c : a.getChildIterator())
        if (! c->isTextElement())
            ca.push_back (c);
    for (auto* c : b.getChildIterator())
        if (! c->isTextElement())
            cb.push_back (c);
    if (ca.size() != cb.size())
        return false;
    for (size_t i = 0; i < ca.size(); ++i)
        if (! sameElements (*ca[i], *cb[i]))
            return false;
    return true;
}

// A document as the framework writes the instrument's files and blobs:
// wrapped attributes, CRLF, escaped characters, children.
juce::String frameworkDocument (bool singleLine)
{
    juce::XmlElement root ("ZuzaduzIruParameters");
    // The value holds every character the writer must escape, a tab, a CRLF and non-ASCII UTF-8
    // bytes, so both readers have to undo the same escapes.
    root.setAttribute ("currentPresetName", juce::String::fromUTF8 ("A <quoted> \"name\" & 'more'\ttab\r\nline \xc3\xa9\xe2\x82\xac"));
    // A value made of character code 1, a control character that must survive writing and reading.
    root.setAttribute ("control", juce::String::charToString ((juce::juce_wchar) 1));
    // Forty PARAM children give the document enough length for line wrapping and for the random
    // damage test.
    for (int i = 0; i < 40; ++i)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", "param" + juce::String (i));
        child->setAttribute ("value", i * 0.37);
    }
    auto format = juce::XmlElement::TextFormat();
    if (singleLine)
        format = format.singleLine();
    else
    {
        // Wrapping at 60 columns with CRLF line ends spreads the root's long attributes over
        // several lines: the multi-line form.
        format.lineWrapLength = 60;
        format.newLineChars = "\r\n";
    }
    return root.toString (format);
}
} // namespace

TEST (BoundedXmlReader, ReadsWhatTheFrameworkWritesExactlyAsItsOwnParserDoes)
{
    for (const bool singleLine : { true, false })
    {
        const auto text = frameworkDocument (singleLine);
        const auto ours = readText (text);
        ASSERT_NE (ours.root, nullptr) << ours.error;
        EXPECT_EQ (ours.error, "");
        // The framework's own parser is the reference, and sameElements compares only names and
        // attributes.
        const auto theirs = juce::parseXML (text);
        ASSERT_NE (theirs, nullptr);
        EXPECT_TRUE (sameElements (*ours.root, *theirs)) << singleLine;
        EXPECT_EQ (ours.root->getChildByName ("PARAM")->getStringAttribute ("id"), "param0");
    }

    // Around the root: a byte-order mark, comments, processing instructions, blanks.
    const char around[] = "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- saved -->\n<Root a='1' b = \"2\" >"
                          "text &amp; more<![CDATA[<not a tag>]]><!-- c --><?pi x?><Child/></Root >\n<!-- end -->\n";
    // sizeof minus one leaves out the array's terminating zero. Inside the root, the text, CDATA,
    // the comment and the processing instruction give no elements, so only Child counts.
    const auto wrapped = readXmlDocument (around, sizeof (around) - 1);
    ASSERT_NE (wrapped.root, nullptr) << wrapped.error;
    EXPECT_EQ (wrapped.root->getStringAttribute ("b"), "2");
    EXPECT_EQ (wrapped.root->getNumChildElements(), 1);
}

TEST (BoundedXmlReader, RefusesEveryDocumentThatIsNotWholeWithAMessage)
{
    // Each pair is an input and a fragment that the error message must contain.
    const std::pair<const char*, const char*> cases[] {
        { "", "there is no element" },
        { "   <!-- only a comment -->", "there is no element" },
        { "just words", "text before the first element" },
        { "<a b=x\"/>", "must start with a quote" },                   // the damaged opening quote
        { "<a name=bFuzz Source\" c=\"1\"/>", "must start with a quote" },
        { "<a b=\"1\"", "ends inside the tag" },
        { "<a b=\"1", "not closed" },
        { "<a b=\"1\"c=\"2\"/>", "separated by white space" },
        { "<a b=\"1\" b=\"2\"/>", "appears twice" },
        { "<a b/>", "expected '='" },
        { "<a b=\"<\"/>", "'<' inside" },
        { "<a b=\"&nbsp;\"/>", "unknown entity" },
        { "<a b=\"&#0;\"/>", "does not exist" },
        { "<a b=\"&#xd800;\"/>", "does not exist" },
        { "<a b=\"&#12\"/>", "malformed character reference" },
        { "<a><b></a></b>", "does not close" },
        { "<a><b>", "is closed" },
        { "<a/><b/>", "after the end" },
        { "<a/>trailing", "after the end" },
        { "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a/>", "document type" },
        { "<a><!ENTITY x \"y\"></a>", "declarations are not accepted" },
        { "<a><!-- open </a>", "comment is not closed" },
        { "<1a/>", "name is missing" },
        { "< a/>", "name is missing" },
        { "<a>\x01</a>", "control character" },
        { "<a b=\"\xc3\"/>", "not valid UTF-8" },
        { "<a b=\"\xc0\xaf\"/>", "not valid UTF-8" }, // overlong
    };
    // Every refusal gives no root and an error that starts with its line position.
    for (const auto& [text, message] : cases)
    {
        const auto result = readXmlDocument (text, std::strlen (text));
        EXPECT_EQ (result.root, nullptr) << text;
        EXPECT_TRUE (result.error.contains (message)) << text << " -> " << result.error;
        EXPECT_TRUE (result.error.startsWith ("line ")) << result.error;
    }

    // A zero byte ends the text, as it does for the framework.
    const char cut[] = "<a b=\"1\"/>\0<junk";
    // The text after the zero byte is never read, so the complete element before it is accepted.
    EXPECT_NE (readXmlDocument (cut, sizeof (cut) - 1).root, nullptr);
    const char cutInside[] = "<a b=\"1\">\0</a>";
    // Here the zero byte falls inside the open element, which is therefore never closed and is
    // refused.
    EXPECT_EQ (readXmlDocument (cutInside, sizeof (cutInside) - 1).root, nullptr);
    // A null pointer is refused even when a non-zero length comes with it.
    EXPECT_EQ (readXmlDocument (nullptr, 10).root, nullptr);
}

TEST (BoundedXmlReader, NestingThatWouldExhaustTheStackIsRefusedQuickly)
{
    // The text that slipped past the former nesting guard: a value without its
    // opening quote inside the root (the guard read the rest as one quoted
    // value), then unclosed tags the framework's parser recursed into one by one.
    const auto crafted = "<r><a b=x\"" + juce::String::repeatedString ("<c>", 1000000);
    // The reader must refuse this quickly, with no stack growth per tag.
    EXPECT_EQ (readText (crafted).root, nullptr);

    // Each unit repeated half a million times: bare tags, tags with attributes, tags followed by
    // comments, and tags followed by entities. Depth is counted whatever sits between the tags.
    for (const auto* unit : { "<c>", "<c x='1'>", "<c><!-- -->", "<c>&amp;" })
    {
        const auto deep = "<a>" + juce::String::repeatedString (unit, 500000);
        const auto result = readText (deep);
        EXPECT_EQ (result.root, nullptr) << unit;
        EXPECT_TRUE (result.error.contains ("nested too deeply")) << result.error;
    }

    // Up to the limit is fine.
    const XmlLimits limits;
    // maxDepth nested elements closed again are accepted and one more level is refused, so the
    // limit itself is allowed.
    const auto atLimit = juce::String::repeatedString ("<c>", limits.maxDepth) + juce::String::repeatedString ("</c>", limits.maxDepth);
    EXPECT_NE (readText (atLimit).root, nullptr);
    const auto beyond = "<c>" + atLimit + "</c>";
    EXPECT_EQ (readText (beyond).root, nullptr);
}

TEST (BoundedXmlReader, SizeElementAndAttributeCountsAreBounded)
{
    const XmlLimits limits;
    // Builds one empty element with n attributes named k0 to k(n-1).
    const auto attributes = [] (int n)
    {
        juce::MemoryOutputStream text;
        text << "<a";
        for (int i = 0; i < n; ++i)
            text << " k" << i << "=\"1\"";
        return text.toString() + "/>";
    };
    EXPECT_NE (readText (attributes (limits.maxAttributesPerElement)).root, nullptr);
    EXPECT_TRUE (readText (attributes (limits.maxAttributesPerElement + 1)).error.contains ("too many attributes"));

    // The root counts as an element, hence n - 1 children for n elements. For example,
    // children(maxElements) holds 1 + (maxElements - 1) elements.
    const auto children = [] (int n) { return "<a>" + juce::String::repeatedString ("<b/>", n - 1) + "</a>"; };
    EXPECT_NE (readText (children (limits.maxElements)).root, nullptr);
    EXPECT_TRUE (readText (children (limits.maxElements + 1)).error.contains ("too many elements"));

    // Twenty elements with a thousand attributes each must be refused for their attributes rather
    // than for anything else.
    juce::MemoryOutputStream many;
    many << "<a>";
    for (int i = 0; i < 20; ++i)
    {
        many << "<b";
        for (int k = 0; k < 1000; ++k)
            many << " k" << k << "='1'";
        many << "/>";
    }
    many << "</a>";
    EXPECT_TRUE (readText (many.toString()).error.contains ("too many attributes"));

    XmlLimits small;
    small.maxBytes = 10;
    // Eleven bytes against a ten-byte limit are refused for size, although the text is well
    // formed.
    EXPECT_TRUE (readXmlDocument ("<a b=\"12\"/>", 11, small).error.contains ("too large"));
}

TEST (BoundedXmlReader, WhateverItAcceptsTheFrameworkReadsTheSameWay)
{
    // Random damage to a framework-written document: every accepted text has
    // exactly the elements and attributes the framework's parser finds in it.
    const auto original = frameworkDocument (false);
    // A fixed seed makes every run of the test draw the same damage.
    juce::Random random (0xa9e3);
    int accepted = 0;
    for (int run = 0; run < 3000; ++run)
    {
        std::string text (original.toRawUTF8());
        // One to three damages per run: a byte replaced by one of fifteen markup characters, one
        // to four bytes erased, or any ASCII byte inserted, including a zero.
        for (int i = random.nextInt (3) + 1; --i >= 0;)
        {
            // std::string::erase stops at the end of the string, so a position near the end only
            // removes what is left.
            const auto at = (size_t) random.nextInt ((int) text.size());
            switch (random.nextInt (3))
            {
                case 0: text[at] = "<>\"'=/ &;#xa!-?"[random.nextInt (15)]; break;
                case 1: text.erase (at, (size_t) random.nextInt (4) + 1); break;
                default: text.insert (at, 1, (char) random.nextInt (128)); break;
            }
        }
        const auto ours = readXmlDocument (text.data(), text.size());
        // Even a refusal must say why.
        if (ours.root == nullptr)
        {
            EXPECT_NE (ours.error, "") << run;
            continue;
        }
        ++accepted;
        // Only accepted texts are compared. The framework must accept them too and find the same
        // elements and attributes.
        const auto theirs = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (theirs, nullptr) << text;
        EXPECT_TRUE (sameElements (*ours.root, *theirs)) << text;
    }
    // Both bounds make sure the damage is neither always harmless nor always fatal, so both paths
    // are exercised.
    EXPECT_GT (accepted, 100);
    EXPECT_LT (accepted, 3000);
}
