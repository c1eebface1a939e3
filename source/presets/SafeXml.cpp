#include "presets/SafeXml.h"

#include <cstring>

namespace durovar
{

namespace
{
bool startsWith (const char* p, const char* end, const char* token) noexcept
{
    const size_t n = std::strlen (token);
    return (size_t) (end - p) >= n && std::memcmp (p, token, n) == 0;
}

// Advances past the first occurrence of token, or to end.
const char* skipPast (const char* p, const char* end, const char* token) noexcept
{
    const size_t n = std::strlen (token);
    for (; p + n <= end; ++p)
        if (std::memcmp (p, token, n) == 0)
            return p + n;
    return end;
}
} // namespace

bool xmlTextIsAcceptable (const char* text, size_t length, int limit) noexcept
{
    if (text == nullptr)
        return true;

    const char* p = text;
    const char* const end = text + length;
    int depth = 0;

    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, end, "<!--"))
        {
            p = skipPast (p + 4, end, "-->");
            continue;
        }
        if (startsWith (p, end, "<![CDATA["))
        {
            p = skipPast (p + 9, end, "]]>");
            continue;
        }
        if (startsWith (p, end, "<!"))
            return false; // DOCTYPE and entity declarations: never in our files
        if (startsWith (p, end, "<?"))
        {
            p = skipPast (p + 2, end, "?>");
            continue;
        }
        if (startsWith (p, end, "</"))
        {
            depth = std::max (0, depth - 1); // never below the true depth
            p = skipPast (p + 2, end, ">");
            continue;
        }

        // An opening tag.
        ++p;
        bool selfClosing = false;
        char quote = 0;
        for (; p < end; ++p)
        {
            const char c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                selfClosing = p > text && p[-1] == '/';
                ++p;
                break;
            }
        }
        if (! selfClosing && ++depth > limit)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const char* utf8, size_t length)
{
    if (utf8 == nullptr || length > kMaxXmlTextBytes)
        return nullptr;

    // The text ends at the first zero byte, as the framework reads it.
    if (const auto* zero = static_cast<const char*> (std::memchr (utf8, 0, length)))
        length = (size_t) (zero - utf8);

    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (utf8, (int) length))
        return nullptr;
    if (! xmlTextIsAcceptable (utf8, length))
        return nullptr;

    // Text cut short inside the root's opening tag still parses (the framework's
    // reader stops quietly at the end of the text) and would hand back a root
    // with only some of its attributes. A whole document ends with a '>'.
    size_t end = length;
    while (end > 0 && juce::CharacterFunctions::isWhitespace (utf8[end - 1]))
        --end;
    if (end == 0 || utf8[end - 1] != '>')
        return nullptr;

    juce::XmlDocument document (juce::String::fromUTF8 (utf8, (int) length));
    return document.getDocumentElement();
}

} // namespace durovar
