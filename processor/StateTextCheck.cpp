#include "StateTextCheck.h"

#include <cstring>

namespace {
bool isSpace (juce::uint8 c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDecimalDigit (juce::uint8 c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (juce::uint8 c)
{
    return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The reader's name characters in ASCII, and every byte of a multi-byte character.
// Where the reader takes such a character for none, it ends the tag there and reads
// the rest of it as text; the scan lets no '<' into a tag, so that text holds no markup.
bool isNameChar (juce::uint8 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDecimalDigit (c)
           || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
}

// Strict UTF-8: no cut or overlong sequences, no surrogates, nothing above U+10FFFF.
bool isValidUtf8 (const juce::uint8* text, int size)
{
    for (int i = 0; i < size;)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The sequence's length and the range of its second byte.
        int length = 0;
        juce::uint8 low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
        {
            length = 2;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : low;
            high = lead == 0xed ? 0x9f : high;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : low;
            high = lead == 0xf4 ? 0x8f : high;
        }
        else
        {
            return false;
        }

        if (length > size - i || text[i + 1] < low || text[i + 1] > high)
            return false;

        for (int k = 2; k < length; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}
} // namespace

bool StateTextCheck::isSafe (const juce::uint8* text, int numBytes)
{
    if (numBytes <= 0)
        return true;

    // The reader stops at the first zero byte; one byte past the bound is enough to see.
    const auto searched = juce::jmin (maxTextBytes + 1, numBytes);
    const auto* zero = static_cast<const juce::uint8*> (std::memchr (text, 0, (size_t) searched));
    const auto size = zero != nullptr ? (int) (zero - text) : searched;

    // Size: the reader and the value tree slow down badly on very many attributes.
    if (size > maxTextBytes)
        return false;

    // UTF-8: the reader steps over a character by its lead byte alone, so a cut or
    // broken sequence makes it skip markup, or step past the end of the text.
    if (! isValidUtf8 (text, size))
        return false;

    return StateTextCheck (text, size).scan();
}

StateTextCheck::StateTextCheck (const juce::uint8* textToScan, int numBytes)
    : text (textToScan),
      size (numBytes)
{
}

bool StateTextCheck::scan()
{
    while (position < size)
    {
        const auto c = text[position];

        if (c == '<')
        {
            if (! scanMarkup())
                return false;
        }
        else if (c == '&')
        {
            if (! skipReference())
                return false;
        }
        else
        {
            ++position;
        }
    }

    return true;
}

// At a '<' outside a tag. Every construct ends where the reader ends it, at the first
// terminator after the whole opening (so "<!-->" only opens a comment); one that the
// text cuts off is refused, since skipping it would leave the rest unchecked.
bool StateTextCheck::scanMarkup()
{
    if (startsWith ("<!--"))
        return skipPast ("<!--", "-->");

    if (startsWith ("<![CDATA["))
        return skipPast ("<![CDATA[", "]]>");

    if (startsWith ("<?"))
    {
        // Processing instruction inside an element: the reader loops without end
        // when text follows it.
        if (depth > 0)
            return false;

        return skipPast ("<?", "?>");
    }

    // The reader takes any end tag for the current element's and skips to its '>'.
    if (startsWith ("</"))
    {
        depth = juce::jmax (0, depth - 1);
        return skipPast ("</", ">");
    }

    if (depth == 0 && startsWith ("<!DOCTYPE"))
        return skipDoctype();

    if (position + 1 < size && isNameChar (text[position + 1]))
        return scanStartTag();

    // Any other '<' is no markup the scan can follow: the reader, for one, still takes
    // "< a>" for a tag once it has skipped spaces, comments and instructions.
    return false;
}

// Where the reader would stop at a fault in a tag and read on from inside it, the
// scan refuses instead; none of that is well-formed XML.
bool StateTextCheck::scanStartTag()
{
    ++position;
    skipName();

    for (;;)
    {
        skipSpaces();

        if (position >= size)
            return false;

        const auto c = text[position++];

        // Nesting depth: the reader, the value tree and the element's destructor
        // recurse once per level.
        if (c == '>')
            return ++depth <= maxElementDepth;

        if (c == '/')
            return position < size && text[position++] == '>';

        if (! isNameChar (c))
            return false;

        skipName();
        skipSpaces();

        if (position >= size || text[position++] != '=')
            return false;

        skipSpaces();

        if (! skipAttributeValue())
            return false;
    }
}

bool StateTextCheck::skipAttributeValue()
{
    if (position >= size || (text[position] != '"' && text[position] != '\''))
        return false;

    const auto quote = text[position++];

    while (position < size)
    {
        const auto c = text[position];

        if (c == quote)
        {
            ++position;
            return true;
        }

        // No XML has it, and it is what could make markup of a value that the reader
        // reads as text after leaving the tag early.
        if (c == '<')
            return false;

        if (c == '&')
        {
            if (! skipReference())
                return false;
        }
        else
        {
            ++position;
        }
    }

    return false;
}

// At a '&' in text or in an attribute value: "&name;", "&#38;" or "&#x26;". For any
// other '&' the reader searches the rest of the text for a ';' and takes everything
// before it for a name (which it parses as elements when it starts with '<'), and on
// "&#x" at the end it steps past the end of the text.
bool StateTextCheck::skipReference()
{
    auto end = position + 1;
    const auto isNamed = end >= size || text[end] != '#';
    auto isPartOfReference = isNameChar;

    if (! isNamed)
    {
        ++end;
        isPartOfReference = isDecimalDigit;

        if (end < size && text[end] == 'x')
        {
            ++end;
            isPartOfReference = isHexDigit;
        }
    }

    const auto firstChar = end;

    while (end < size && isPartOfReference (text[end]))
        ++end;

    if (end == firstChar || end >= size || text[end] != ';')
        return false;

    // References to entities with a DOCTYPE: the reader looks each up among all the
    // words of the DOCTYPE, after replacing its parameter-entity references one by
    // one, in time that grows with the product. Only the five of XML skip that.
    if (hasDoctype && isNamed && ! isXmlEntityName (firstChar, end))
        return false;

    position = end + 1;
    return true;
}

bool StateTextCheck::isXmlEntityName (int start, int end) const
{
    const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (text + start), end - start);

    for (const auto* xmlName : { "amp", "lt", "gt", "quot", "apos" })
        if (name.equalsIgnoreCase (xmlName))
            return true;

    return false;
}

// At "<!DOCTYPE" outside the root. The reader ends it at the '>' that balances the
// '<' inside, whatever they belong to.
bool StateTextCheck::skipDoctype()
{
    const auto start = position + (int) std::strlen ("<!DOCTYPE");
    auto end = start;

    for (int open = 1; open > 0; ++end)
    {
        if (end >= size)
            return false;

        if (text[end] == '<')
            ++open;
        else if (text[end] == '>')
            --open;
    }

    // Without the closing '>'.
    const auto bodyLength = end - 1 - start;
    const auto body = juce::String::fromUTF8 (reinterpret_cast<const char*> (text + start), bodyLength);

    // Entity declarations: the reader expands a self-referencing entity without end.
    // It takes "<!ENTITY" in any case, by the same case folding as here.
    if (body.containsIgnoreCase ("<!ENTITY"))
        return false;

    hasDoctype = true;
    position = end;
    return true;
}

bool StateTextCheck::skipPast (const char* opening, const char* terminator)
{
    const auto terminatorLength = (int) std::strlen (terminator);

    for (auto i = position + (int) std::strlen (opening); i + terminatorLength <= size; ++i)
    {
        if (std::memcmp (text + i, terminator, (size_t) terminatorLength) == 0)
        {
            position = i + terminatorLength;
            return true;
        }
    }

    return false;
}

bool StateTextCheck::startsWith (const char* prefix) const
{
    const auto length = (int) std::strlen (prefix);
    return length <= size - position && std::memcmp (text + position, prefix, (size_t) length) == 0;
}

void StateTextCheck::skipName()
{
    while (position < size && isNameChar (text[position]))
        ++position;
}

void StateTextCheck::skipSpaces()
{
    while (position < size && isSpace (text[position]))
        ++position;
}
