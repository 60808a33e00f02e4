#pragma once

#include <juce_core/juce_core.h>

/** The test that stored XML text passes before it reaches JUCE's XML reader.

    The reader takes well-formed text and much that is not, but some text makes it
    crash, hang or read past the end. isSafe refuses that text, and markup that it
    cannot follow the way the reader does; everything else goes to the reader.
*/
class StateTextCheck
{
public:
    /** True when the reader can take the text. Looks at no more than numBytes bytes
        and stops at a zero byte, where the reader stops too.
    */
    static bool isSafe (const juce::uint8* text, int numBytes);

    /** Our state is a few hundred bytes. */
    static constexpr int maxTextBytes = 64 * 1024;

    /** Our state nests two levels: the root and its PARAM children. */
    static constexpr int maxElementDepth = 64;

private:
    StateTextCheck (const juce::uint8* text, int size);

    bool scan();
    bool scanMarkup();
    bool scanStartTag();
    bool skipAttributeValue();
    bool skipReference();
    bool isXmlEntityName (int start, int end) const;
    bool skipDoctype();
    bool skipPast (const char* opening, const char* terminator);
    bool startsWith (const char* prefix) const;
    void skipName();
    void skipSpaces();

    const juce::uint8* const text;
    const int size;
    int position = 0;
    int depth = 0;
    bool hasDoctype = false;
};
