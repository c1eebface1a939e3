/*
 * Parses XML text into a juce::XmlElement tree, refusing anything outside a strict subset and
 * bounded by XmlLimits. readXmlDocument cuts the text at its first zero byte and runs
 * BoundedXmlReader over it. The reader checks the whole text as UTF-8 first, then walks it with
 * one cursor: misc markup, the root's elements on an explicit stack, then misc markup again.
 * Elements and attributes are kept; character data, comments, CDATA and processing instructions
 * are checked and dropped; document type declarations are refused. Only the first error is kept,
 * prefixed with its line number, and any failure yields a null root.
 */
#include "state/SafeXml.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace durovar
{

namespace
{
using Byte = unsigned char;

bool isSpace (Byte c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool inRange (juce::uint32 c, juce::uint32 lo, juce::uint32 hi) noexcept { return c >= lo && c <= hi; }

// XML 1.0 name characters.
bool isNameStart (juce::uint32 c) noexcept
{
    return c == ':' || c == '_' || inRange (c, 'a', 'z') || inRange (c, 'A', 'Z') || inRange (c, 0xc0, 0xd6)
           || inRange (c, 0xd8, 0xf6) || inRange (c, 0xf8, 0x2ff) || inRange (c, 0x370, 0x37d)
           || inRange (c, 0x37f, 0x1fff) || inRange (c, 0x200c, 0x200d) || inRange (c, 0x2070, 0x218f)
           || inRange (c, 0x2c00, 0x2fef) || inRange (c, 0x3001, 0xd7ff) || inRange (c, 0xf900, 0xfdcf)
           || inRange (c, 0xfdf0, 0xfffd) || inRange (c, 0x10000, 0xeffff);
}

bool isNameBody (juce::uint32 c) noexcept
{
    return isNameStart (c) || c == '-' || c == '.' || c == 0xb7 || inRange (c, '0', '9') || inRange (c, 0x300, 0x36f)
           || inRange (c, 0x203f, 0x2040);
}

// Decodes one UTF-8 sequence at p (p < end); returns its length, or 0 when it
// is not a valid, shortest-form encoding of a Unicode scalar value.
int decodeUtf8 (const Byte* p, const Byte* end, juce::uint32& c) noexcept
{
    const Byte b0 = p[0];
    if (b0 < 0x80)
    {
        c = b0;
        return 1;
    }
    int n = 0;
    juce::uint32 minimum = 0;
    // The lead byte sets the length and the smallest value that length may encode; a continuation
    // byte (10xxxxxx) or a byte of 0xf8 and above cannot lead and returns 0.
    if ((b0 & 0xe0) == 0xc0) { n = 2; c = b0 & 0x1fu; minimum = 0x80; }
    else if ((b0 & 0xf0) == 0xe0) { n = 3; c = b0 & 0x0fu; minimum = 0x800; }
    else if ((b0 & 0xf8) == 0xf0) { n = 4; c = b0 & 0x07u; minimum = 0x10000; }
    else return 0;

    // A sequence cut off by the end of the text is refused rather than read past end.
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i)
    {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3fu);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below the minimum 0x80), values above 0x10ffff
    // (F4 90 80 80 gives 0x110000) and surrogates.
    if (c < minimum || c > 0x10ffff || inRange (c, 0xd800, 0xdfff))
        return 0;
    return n;
}

// Only called with a value readReference has already limited to a Unicode scalar value, so the
// four branches cover every input.
void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

class BoundedXmlReader
{
public:
    // The reader keeps pointers into the caller's text and string_views of names into it, so the
    // text must outlive it.
    BoundedXmlReader (const Byte* text, size_t length, const XmlLimits& l) noexcept
        : begin (text), p (text), end (text + length), limits (l)
    {
    }

    XmlReadResult read()
    {
        XmlReadResult result;
        // On failure a partly built tree may sit in root; it is dropped so a caller sees either a
        // full tree or an error.
        if (readDocument (result.root))
            return result;
        result.root.reset();
        result.error = error;
        return result;
    }

private:
    bool fail (const juce::String& what)
    {
        // Only the first failure is recorded; its line is one plus the newlines before p.
        // Returning false lets callers write return fail (...).
        if (error.isEmpty())
        {
            int line = 1;
            for (const Byte* q = begin; q < p && q < end; ++q)
                line += *q == '\n' ? 1 : 0;
            error = "line " + juce::String (line) + ": " + what;
        }
        return false;
    }

    bool startsWith (const char* token) const noexcept
    {
        const size_t n = std::strlen (token);
        // The length check comes first, so memcmp never reads past end.
        return (size_t) (end - p) >= n && std::memcmp (p, token, n) == 0;
    }

    // Moves p past the first occurrence of token; false when there is none.
    bool skipPast (const char* token) noexcept
    {
        const size_t n = std::strlen (token);
        // When the token is absent p stays where it was.
        for (const Byte* q = p; (size_t) (end - q) >= n; ++q)
            if (std::memcmp (q, token, n) == 0)
            {
                p = q + n;
                return true;
            }
        return false;
    }

    void skipSpaces() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // The whole text is checked once before parsing, so later byte-by-byte scans can take any byte
    // below 0x80 as a character. Tab, newline and carriage return are the only control characters
    // allowed; a 0x01 byte fails here.
    bool checkText()
    {
        for (const Byte* q = begin; q < end;)
        {
            juce::uint32 c = 0;
            const int n = decodeUtf8 (q, end, c);
            if (n == 0)
            {
                // p is moved to the bad byte only so fail reports its line.
                p = q;
                return fail ("the text is not valid UTF-8");
            }
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            {
                p = q;
                return fail ("control character in the text");
            }
            q += n;
        }
        return true;
    }

    // At a comment, a processing instruction or (inside elements) a CDATA
    // section: moves past it and sets skipped. Any other "<!" is refused.
    bool skipMarkup (bool insideElement, bool& skipped)
    {
        struct Markup
        {
            const char* open;
            const char* close;
            const char* unclosed;
        };
        static constexpr Markup kinds[] { { "<!--", "-->", "a comment is not closed" },
                                          { "<![CDATA[", "]]>", "a CDATA section is not closed" },
                                          { "<?", "?>", "a processing instruction is not closed" } };
        skipped = false;
        for (const auto& kind : kinds)
            if (startsWith (kind.open) && (insideElement || kind.open[2] != '['))
            {
                p += std::strlen (kind.open);
                skipped = true;
                return skipPast (kind.close) || fail (kind.unclosed);
            }
        if (startsWith ("<!"))
            return fail (insideElement ? "declarations are not accepted inside elements"
                                       : "document type declarations are not accepted");
        return true;
    }

    // Comments, processing instructions and white space, as allowed before
    // and after the root element.
    bool skipMisc()
    {
        // Repeats while anything was skipped, so white space, comments and processing instructions
        // may alternate any number of times.
        for (bool skipped = true; skipped;)
        {
            skipSpaces();
            if (! skipMarkup (false, skipped))
                return false;
        }
        return true;
    }

    bool readName (std::string_view& name)
    {
        const Byte* start = p;
        bool first = true;
        while (p < end)
        {
            juce::uint32 c = 0;
            const int n = decodeUtf8 (p, end, c);
            if (n == 0 || ! (first ? isNameStart (c) : isNameBody (c)))
                break;
            p += n;
            first = false;
        }
        // first still true means not a single name character was consumed.
        if (first)
            return fail ("a name is missing or starts with a character names cannot start with");
        name = std::string_view (reinterpret_cast<const char*> (start), (size_t) (p - start));
        return true;
    }

    // At '&': appends the character it stands for.
    bool readReference (std::string& out)
    {
        ++p;
        if (p < end && *p == '#')
        {
            ++p;
            // Only a lowercase 'x' starts a hexadecimal reference; "&#X41;" fails on 'X'.
            const bool hex = p < end && *p == 'x';
            if (hex)
                ++p;
            juce::uint32 code = 0;
            int digits = 0;
            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const int d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *p)
                                  : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
                // At most eight digits, so code cannot overflow 32 bits; the check runs before a
                // ninth digit is added. "&#65;" gives 65 and appends 'A'.
                if (d < 0 || digits >= 8)
                    return fail ("malformed character reference");
                code = code * (hex ? 16u : 10u) + (juce::uint32) d;
            }
            if (p >= end || digits == 0)
                return fail ("malformed character reference");
            ++p;
            // Zero, values above 0x10ffff and surrogates are refused, which also keeps appendUtf8
            // within its encodings.
            if (code == 0 || code > 0x10ffff || inRange (code, 0xd800, 0xdfff))
                return fail ("character reference to a character that does not exist");
            appendUtf8 (out, code);
            return true;
        }

        // Only the five predefined entities are known; anything else after '&' fails.
        static constexpr std::pair<const char*, char> entities[] {
            { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
        };
        for (const auto& [name, character] : entities)
            if (startsWith (name))
            {
                p += std::strlen (name);
                out += character;
                return true;
            }
        return fail ("unknown entity or a bare '&'");
    }

    bool readAttributeValue (std::string& value)
    {
        if (p >= end || (*p != '"' && *p != '\''))
            return fail ("an attribute value must start with a quote");
        const Byte quote = *p++;
        // value is a member buffer reused for every attribute. Bytes are copied one at a time,
        // which keeps multi-byte characters intact because checkText already accepted them.
        value.clear();
        for (;;)
        {
            if (p >= end)
                return fail ("an attribute value is not closed");
            const Byte c = *p;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '<')
                return fail ("'<' inside an attribute value");
            if (c == '&')
            {
                if (! readReference (value))
                    return false;
                continue;
            }
            value += (char) c;
            ++p;
        }
    }

    // At '<' of a start tag: reads the name and attributes into a new element.
    bool readStartTag (std::unique_ptr<juce::XmlElement>& element, bool& selfClosing)
    {
        ++p;
        std::string_view tag;
        if (! readName (tag))
            return false;
        // The element exists before its attributes are read so errors can name its tag; names is
        // cleared because duplicates are checked per element only.
        element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (tag.data(), (int) tag.size()));
        names.clear();

        for (;;)
        {
            const Byte* beforeSpace = p;
            skipSpaces();
            if (p >= end)
                return fail ("the text ends inside the tag <" + element->getTagName() + ">");
            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return true;
            }
            if (*p == '/')
            {
                ++p;
                if (p >= end || *p != '>')
                    return fail ("'/' not followed by '>' in <" + element->getTagName() + ">");
                ++p;
                selfClosing = true;
                return true;
            }
            // p did not move over white space, so a second attribute directly after a value, as in
            // a="1"b="2", is refused.
            if (p == beforeSpace)
                return fail ("attributes must be separated by white space");

            std::string_view name;
            if (! readName (name))
                return false;
            for (const auto& seen : names)
                if (seen == name)
                    return fail ("attribute " + juce::String::fromUTF8 (name.data(), (int) name.size()) + " appears twice");
            // The per-element test runs first, so attributeCount, which counts across the whole
            // document, only grows when that test passes.
            if ((int) names.size() >= limits.maxAttributesPerElement || ++attributeCount > limits.maxAttributes)
                return fail ("too many attributes");
            names.push_back (name);

            skipSpaces();
            if (p >= end || *p != '=')
                return fail ("expected '=' after attribute " + juce::String::fromUTF8 (name.data(), (int) name.size()));
            ++p;
            skipSpaces();
            if (! readAttributeValue (value))
                return false;
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (name.data(), (int) name.size())),
                                   juce::String::fromUTF8 (value.data(), (int) value.size()));
        }
    }

    // At "</": the end tag must name the innermost open element.
    bool readEndTag (const juce::XmlElement& open)
    {
        p += 2;
        std::string_view name;
        if (! readName (name))
            return false;
        // The names must match exactly; white space may follow the name but not precede it.
        if (juce::String::fromUTF8 (name.data(), (int) name.size()) != open.getTagName())
            return fail ("</" + juce::String::fromUTF8 (name.data(), (int) name.size()) + "> does not close <"
                         + open.getTagName() + ">");
        skipSpaces();
        if (p >= end || *p != '>')
            return fail ("an end tag is not closed");
        ++p;
        return true;
    }

    // Character data between tags: references must be valid; the text is dropped.
    bool skipCharacterData()
    {
        while (p < end && *p != '<')
        {
            if (*p == '&')
            {
                // Character data is discarded, yet each reference in it is still checked; scratch
                // only receives the decoded character.
                scratch.clear();
                if (! readReference (scratch))
                    return false;
            }
            else
                ++p;
        }
        return true;
    }

    // Nesting is tracked on an explicit stack of raw pointers rather than by recursion, so depth
    // is bounded by maxDepth, not the call stack. root owns the first element and each parent owns
    // its children, so every element read is freed on any return.
    bool readElements (std::unique_ptr<juce::XmlElement>& root)
    {
        std::vector<juce::XmlElement*> open;
        int elements = 0;
        for (;;)
        {
            // At '<' of a start tag.
            std::unique_ptr<juce::XmlElement> element;
            bool selfClosing = false;
            if (! readStartTag (element, selfClosing))
                return false;
            // Self-closing elements count toward maxElements as well.
            if (++elements > limits.maxElements)
                return fail ("too many elements");

            auto* raw = element.get();
            if (open.empty())
                root = std::move (element);
            else
                open.back()->addChildElement (element.release());

            if (! selfClosing)
            {
                // Only elements left open are pushed, so a self-closing element never counts
                // toward depth.
                if ((int) open.size() >= limits.maxDepth)
                    return fail ("elements nested too deeply");
                open.push_back (raw);
            }

            // Content up to the next start tag, or to the end of the root.
            for (;;)
            {
                // An empty stack means the root has just closed, or was self-closing; what follows
                // it is left to readDocument.
                if (open.empty())
                    return true;
                if (! skipCharacterData())
                    return false;
                if (p >= end)
                    return fail ("the text ends before <" + open.back()->getTagName() + "> is closed");
                bool skipped = false;
                // Inside elements CDATA is accepted as well as comments and processing
                // instructions.
                if (! skipMarkup (true, skipped))
                    return false;
                if (skipped)
                    continue;
                if (startsWith ("</"))
                {
                    if (! readEndTag (*open.back()))
                        return false;
                    open.pop_back();
                }
                else
                    break; // a child's start tag
            }
        }
    }

    bool readDocument (std::unique_ptr<juce::XmlElement>& root)
    {
        // The limit is checked on the length after the cut at the first zero byte.
        if ((size_t) (end - begin) > limits.maxBytes)
            return fail ("the text is too large");
        // checkText scans from begin, not p, so these skipped bytes are checked as well.
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;
        if (! checkText() || ! skipMisc())
            return false;
        if (p >= end)
            return fail ("there is no element");
        if (*p != '<')
            return fail ("text before the first element");
        if (! readElements (root) || ! skipMisc())
            return false;
        // Only misc markup may follow the root, so a second top-level element ends up here.
        if (p < end)
            return fail ("more text after the end of the document");
        return true;
    }

    const Byte* const begin;
    const Byte* p;
    const Byte* const end;
    // The limits are copied, so the caller's object need not outlive the reader.
    const XmlLimits limits;
    int attributeCount = 0;
    std::vector<std::string_view> names; // of the element being read
    std::string value, scratch;
    juce::String error;
};
} // namespace

XmlReadResult readXmlDocument (const char* utf8, size_t length, const XmlLimits& limits)
{
    if (utf8 == nullptr)
        return { nullptr, "no text" };
    // The size is checked before searching for a zero byte, so memchr never scans more than
    // maxBytes.
    if (length > limits.maxBytes)
        return { nullptr, "the text is too large" };

    // The text ends at the first zero byte, as the framework reads it.
    if (const auto* zero = static_cast<const char*> (std::memchr (utf8, 0, length)))
        length = (size_t) (zero - utf8);

    return BoundedXmlReader (reinterpret_cast<const Byte*> (utf8), length, limits).read();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const char* utf8, size_t length)
{
    // The error text is discarded; any failure gives a null pointer.
    return readXmlDocument (utf8, length).root;
}

} // namespace durovar
