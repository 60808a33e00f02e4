/*
 * Checks the verdicts of StateTextCheck::isSafe on many texts and how setStateInformation deals
 * with texts of the same kinds. Two tests go through a whole processor: moveAway gives it other
 * values, blobOf wraps the text, and the load follows. The others pass tables of texts to
 * expectVerdicts, or call the local isSafe directly, which hands the check a copy of exactly the
 * text's size. Between them they cover nesting, markup boundaries, references, UTF-8, the size
 * bound and texts cut off at any byte.
 */
#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"
#include "StateTextCheck.h"
#include "VeyraAudioProcessor.h"

#include <string>
#include <vector>

namespace {
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// A state with both of these loads as ratio 4 and range 6.
const std::string root = "<BrevakParams visualiserRange=\"6.0\">";
// Other parameters have no child in these texts, so a test can look at ratio and range alone.
const std::string ratioChild = "<PARAM id=\"ratio\" value=\"4.0\"/>";
const std::string rootEnd = "</BrevakParams>";

std::string repeated (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}

// The framework's binary form: magic, length, text and, unless told, the closing zero
// byte. Without it the data ends with the text, so reading past it leaves the block.
std::vector<char> blobOf (const std::string& text, bool closingZero = true)
{
    // The length written below is that of the text alone, with or without the closing zero. The
    // magic's lowest byte, 0x56 or 'V', comes first.
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    const auto length = (juce::uint32) text.size();
    std::vector<char> blob (8); // magic and length field, both little-endian

    for (int i = 0; i < 4; ++i)
    {
        blob[(size_t) i] = (char) ((magic >> (8 * i)) & 0xff);
        blob[(size_t) i + 4] = (char) ((length >> (8 * i)) & 0xff);
    }

    blob.insert (blob.end(), text.begin(), text.end());

    if (closingZero)
        blob.push_back (0);

    return blob;
}

// Everything a load can change: the tree with every parameter's current value.
std::string savedState (VeyraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block.toString().toStdString();
}

// Not a state that any of the texts below would bring.
void moveAway (VeyraAudioProcessor& p)
{
    // 8 and 30 differ from the 4 and 6 that the texts carry, so a text that was refused cannot
    // look like one that loaded.
    setParameter (p, "ratio", 8.0f);
    p.setVisualiserRange (30.0f);
}

// The check on exactly these bytes: a copy of their size, so that a read past them
// leaves the allocation (and AddressSanitizer reports it).
bool isSafe (const std::string& text)
{
    // The vector has no terminator after the last byte, unlike the std::string it is copied from.
    // An empty text gives size 0 and a data pointer that may be null.
    const std::vector<juce::uint8> bytes (text.begin(), text.end());
    return StateTextCheck::isSafe (bytes.data(), (int) bytes.size());
}

// The expected verdict stands beside the text: true means that isSafe must accept it.
struct TextCase
{
    const char* name;
    std::string text;
    bool safe;
};

void expectVerdicts (const std::vector<TextCase>& cases)
{
    // EXPECT lets the remaining cases run after a wrong verdict, and the message carries the text
    // itself for tables with similar names.
    for (const auto& c : cases)
        EXPECT_EQ (isSafe (c.text), c.safe) << c.name << ": " << c.text;
}
} // namespace

TEST (StateTextCheck, WellFormedOdditiesLoad)
{
    struct Case
    {
        const char* name;
        std::string text;
    };

    // Each text still sets ratio 4 and range 6, so passing needs both the check to accept it and
    // the reader to parse it. In the deepest case the root takes up one level, which leaves
    // maxElementDepth - 1 for the nested elements; the ratio child comes after they are closed.
    const Case cases[] {
        { "comments holding '&'", declaration + "<!-- tone & colour -->" + root + "<!-- a&b -->" + ratioChild + rootEnd },
        { "CDATA section holding '&'", declaration + root + ratioChild + "<![CDATA[ a & b < c ]]>" + rootEnd },
        { "DOCTYPE without entity declarations",
          declaration + "<!DOCTYPE BrevakParams [<!ELEMENT BrevakParams ANY><!ATTLIST PARAM id CDATA #REQUIRED>]>" + root + ratioChild + rootEnd },
        { "DOCTYPE and the references of XML", "<!DOCTYPE BrevakParams><BrevakParams visualiserRange=\"&#54;.0\" note=\"&lt;&amp;&gt;&quot;&apos;\">" + ratioChild + rootEnd },
        { "100 sibling elements with end tags", declaration + root + ratioChild + repeated ("<PARAM id=\"unused\"></PARAM>", 100) + rootEnd },
        { "attribute holding 100 '>' and a '/>'",
          declaration + "<BrevakParams visualiserRange=\"6.0\" note=\"" + std::string (100, '>') + "/>\">" + ratioChild + rootEnd },
        { "processing instructions before and after the root", declaration + "<?brevak a&b?>" + root + ratioChild + rootEnd + "<?after?>" },
        { "the deepest nesting that loads",
          declaration + root + repeated ("<a>", StateTextCheck::maxElementDepth - 1) + repeated ("</a>", StateTextCheck::maxElementDepth - 1) + ratioChild + rootEnd },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeyraAudioProcessor p;
        moveAway (p);
        const auto blob = blobOf (c.text);
        p.setStateInformation (blob.data(), (int) blob.size());

        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("ratio")->load(), 4.0f);
        EXPECT_EQ (p.getVisualiserRange(), 6.0f);
    }
}

// Without the check, each of these crashes, hangs, reads past the end of the text or
// stalls the load for about a second or more. The stack overflows with the 1 MiB of
// a Windows thread, and with Linux's 8 MiB under AddressSanitizer.
TEST (StateTextCheck, TextThatHarmsTheReaderChangesNothing)
{
    // Places the content after a complete ratio child inside the root, so the content is what sets
    // the text apart from an ordinary state.
    const auto state = [] (const std::string& content) { return declaration + root + ratioChild + content + rootEnd; };
    // Leaves the attribute's quote open. The caller's rest must close the quote and the tag, or
    // omit both where the text is to end inside the value.
    const auto withRange = [] (const std::string& range, const std::string& rest) { return "<BrevakParams visualiserRange=\"" + range + rest; };

    // 4.7 MB: the reader takes 4 s for it.
    std::string manyAttributes = declaration + "<BrevakParams visualiserRange=\"6.0\"";
    // Numbering the attributes keeps their names distinct. Each takes about 12 bytes, so 400 000
    // of them make up the 4.7 MB.
    for (int i = 0; i < 400000; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"0\"";
    manyAttributes += ">" + ratioChild + rootEnd;

    struct Case
    {
        const char* name;
        std::vector<char> blob;
    };

    // The repeat counts keep the texts below the 64 KiB bound, so size alone does not decide them:
    // 9000 opening and closing tags of 3 and 4 bytes are 63 000 bytes, as are 21 000 opening tags.
    // The last case is the one that exceeds it. Passing false to blobOf makes the text's last byte
    // the last byte of the data.
    const Case cases[] {
        // Stack overflow, within the size bound.
        { "9000 nested elements", blobOf (state (repeated ("<a>", 9000) + repeated ("</a>", 9000))) },
        { "21 000 elements opened and never closed", blobOf (declaration + root + repeated ("<a>", 21000)) },
        { "elements inside a '&' that no ';' follows before them", blobOf (state ("&" + repeated ("<a>", 21000) + ";")) },
        { "self-referencing entity", blobOf ("<!DOCTYPE x [<!ENTITY x \"y\"> <!ENTITY a \"abcd&a;\">]>" + root + "&a;" + ratioChild + rootEnd) },
        { "self-referencing entity in the range", blobOf ("<!DOCTYPE BrevakParams [<!ENTITY a \"&&a;\">]>" + withRange ("&a;", "\">") + ratioChild + rootEnd) },

        // Endless loop.
        { "processing instruction followed by text inside the root", blobOf (state ("<?x?>a")) },
        { "cut UTF-8 sequence stepping over the start of a comment", blobOf (state ("\xf1<!--<?x?>a-->")) },

        // Reads past the end of the text.
        { "'&#x' at the end of the text", blobOf (declaration + root + ratioChild + "&#x", false) },
        { "'&#x' at the end of an attribute", blobOf (withRange ("&#x", ""), false) },
        { "UTF-8 sequence cut off by the end of the data", blobOf (root + ratioChild + "\xf1", false) },
        { "UTF-8 lead byte before the closing zero byte", blobOf (root + ratioChild + "\xc3") },
        { "overlong UTF-8 lead byte at the end", blobOf (root + ratioChild + "\xc1", false) },
        { "byte that starts no UTF-8 at the end", blobOf (root + ratioChild + "\xff", false) },

        // Seconds of work.
        { "60 000 '&' that no ';' follows", blobOf (state (std::string (60000, '&'))) },
        { "DOCTYPE with parameter-entity references and a reference",
          blobOf ("<!DOCTYPE BrevakParams [" + repeated (" %a;", 15000) + "]>" + withRange ("6.0", "\">&x;") + ratioChild + rootEnd) },
        { "DOCTYPE of many words and many references",
          blobOf ("<!DOCTYPE BrevakParams [" + repeated (" a", 15000) + "]>" + root + ratioChild + repeated ("&x;", 10000) + rootEnd) },
        { "more than 4 MB of attributes", blobOf (manyAttributes) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeyraAudioProcessor p;
        // Done before the load, so the processor is not in the state the text describes.
        moveAway (p);
        const auto before = savedState (p);
        p.setStateInformation (c.blob.data(), (int) c.blob.size());
        EXPECT_EQ (savedState (p), before);
    }
}

// The scan must end every construct where the reader ends it, or it could take
// harmful text for harmless (here mostly "<?x?>a" inside an element).
TEST (StateTextCheck, FollowsMarkupAsTheReaderDoes)
{
    // The closing part is fixed, so the start tag passed in has to open an element named a;
    // attributes in it are fine.
    const auto nested = [] (const std::string& startTag, int levels) { return repeated (startTag, levels) + repeated ("</a>", levels); };

    // An instruction followed by text is refused inside an element and accepted outside, so it
    // reveals where the scan believes it is. In the case of '/>' in a value, a scan ending the tag
    // there would think the root closed and answer true; false proves that it skipped the value.
    // With the misnamed end tag, the element does end, so the instruction lies outside and true is
    // right.
    expectVerdicts ({
        { "as deep as allowed", nested ("<a>", StateTextCheck::maxElementDepth), true },
        { "one level deeper", nested ("<a>", StateTextCheck::maxElementDepth + 1), false },
        { "'/>' in values closing nothing", nested ("<a b=\"/>\">", StateTextCheck::maxElementDepth + 1), false },
        { "siblings, '>' in values", "<r>" + repeated ("<a b=\">\"/><a b='>'></a>", 100) + "</r>", true },
        { "end tag naming another element", "<r></a><?x?>a", true },
        { "'/>' in a value", "<r x=\"/>\"><?x?>a</r>", false },
        { "'>' in a value", "<r x=\">\"><?x?>a</r>", false },
        { "other quote in a value", "<r x='\"'><?x?>a</r>", false },
        { "both quotes", "<r x='\"' y=\"'\"/>", true },
        { "\"--\" and \"-- >\" in a comment", "<r><!-- -- > --><?x?>a</r>", false },
        { "comment starting with '>'", "<r><!--><?x?>a--></r>", true },
        { "\"]]\" in a CDATA section", "<r><![CDATA[ ]] > ]]><?x?>a</r>", false },
        { "instruction in a CDATA section", "<r><![CDATA[<?x?>a]]></r>", true },
        { "instructions outside the root", "<?a?><!-- c --><r/><?b?>", true },
        { "after the root", "<r/><?x?>a", true },
        { "'<' in an end tag", "<r></r <?x?>><?x?>a", true },

        // Cut off: skipping them would leave the rest unchecked.
        { "cut comment", "<r><!-- <?x?>a", false },
        { "cut CDATA section", "<r><![CDATA[", false },
        { "cut instruction", "<?x <r/>", false },
        { "cut DOCTYPE", "<!DOCTYPE r [ <r/>", false },
        { "cut start tag", "<r a=\"1\"", false },
        { "cut value", "<r a=\"1", false },
        { "cut end tag", "<r></r", false },

        // Where the reader stops at a fault and reads on from inside the markup.
        { "'<' and a space", "<r>< a/></r>", false },
        { "'<' in a value", "<r a=\"<\"/>", false },
        { "value without quotes", "<r a=1/>", false },
        { "attribute without a value", "<r a/>", false },
        { "'/' not closing the tag", "<r/ >", false },
        { "other declaration", "<r><!ELEMENT r ANY></r>", false },
        { "DOCTYPE in lower case", "<!doctype r><r/>", false },
    });
}

TEST (StateTextCheck, RefusesReferencesAndEntitiesTheReaderCannotTake)
{
    // A reference needs a name or digits and a closing ';', and the hexadecimal form needs a
    // lower-case x. Without a DOCTYPE an unknown name passes; with one, a name that XML does not
    // predefine is refused, while numeric references remain allowed. Entity declarations are
    // refused in any letter case, even if nothing refers to them. The 13-digit reference shows
    // that the number's size is not judged.
    expectVerdicts ({
        { "references of XML and by number", "<r a=\"&amp;&#38;&#x26;\">&lt;&gt;&quot;&apos;&AMP;&#1234567890123;</r>", true },
        { "undeclared entity without a DOCTYPE", "<r a=\"&six;\">&x;</r>", true },
        { "'&' in comments, CDATA, instructions and DOCTYPE", "<!DOCTYPE r [<!ATTLIST r a CDATA \"&\">]><?x &?><r><!-- & --><![CDATA[&]]></r>", true },
        { "bare '&'", "<r>a & b</r>", false },
        { "bare '&' in a value", "<r a=\"a & b\"/>", false },
        { "'&' without ';'", "<r>&amp</r>", false },
        { "'&;'", "<r>&;</r>", false },
        { "'&#;'", "<r>&#;</r>", false },
        { "'&#x;'", "<r>&#x;</r>", false },
        { "'&#X26;'", "<r>&#X26;</r>", false },
        { "'&#1a;'", "<r>&#1a;</r>", false },
        { "entity declaration", "<!DOCTYPE r [<!ENTITY a \"b\">]><r/>", false },
        { "entity declaration in another case", "<!DOCTYPE r [<!eNtItY a \"b\">]><r/>", false },
        { "DOCTYPE with the references of XML", "<!DOCTYPE r><r a=\"&amp;\">&lt;&#65;</r>", true },
        { "DOCTYPE and an undeclared entity", "<!DOCTYPE r><r>&a;</r>", false },
        { "DOCTYPE and an undeclared entity in a value", "<!DOCTYPE r><r a=\"&a;\"/>", false },
        { "'<' balanced inside a DOCTYPE", "<!DOCTYPE r [<!ELEMENT r ANY><!-- > -->]><r/>", true },
    });
}

TEST (StateTextCheck, TakesOnlyStrictUtf8)
{
    // Puts the bytes both in an attribute value and in element text, so the two places are held to
    // the same rule.
    const auto inText = [] (const std::string& bytes) { return "<r a=\"" + bytes + "\">" + bytes + "</r>"; };

    // The edges are the lowest two-byte character, the characters on either side of the surrogate
    // range and the highest code point, U+10FFFF. In the missing-byte case the "a" is added
    // separately, because "\xc3a" would be read as a single hex escape. The strings with a zero
    // byte are given an explicit length of 7, since construction from a plain literal would stop
    // at the zero.
    expectVerdicts ({
        { "two, three and four bytes", inText ("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e"), true },
        { "the edges", inText ("\xc2\x80\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf"), true },
        { "overlong two bytes", inText ("\xc0\xaf"), false },
        { "overlong two bytes, highest", inText ("\xc1\xbf"), false },
        { "overlong three bytes", inText ("\xe0\x9f\xbf"), false },
        { "overlong four bytes", inText ("\xf0\x8f\xbf\xbf"), false },
        { "surrogate", inText ("\xed\xa0\x80"), false },
        { "above U+10FFFF", inText ("\xf4\x90\x80\x80"), false },
        { "lead byte F5", inText ("\xf5\x80\x80\x80"), false },
        { "continuation byte alone", inText ("\x80"), false },
        { "missing continuation byte", inText (std::string ("\xc3") + "a"), false },
        { "cut at the end", "<r/>\xe2\x82", false },
        { "invalid after the zero byte, where the reader stops", std::string ("<r/>\0\xff<?", 7), true },
        { "cut before the zero byte", std::string ("<r/>\xc3\0\xa9", 7), false },
    });
}

TEST (StateTextCheck, SizeBoundCountsTheTextUpToItsZeroByte)
{
    // The tags around the filler take 3 + 4 = 7 bytes, so the result has exactly the requested
    // size, which must be at least 7.
    const auto text = [] (int size) { return "<r>" + std::string ((size_t) size - 7, 'x') + "</r>"; };

    // The first two cases sit on either side of the bound. The third has 5 bytes more than the
    // bound in total, but just 4 before its zero byte, and these are what count.
    expectVerdicts ({
        { "64 KiB", text (StateTextCheck::maxTextBytes), true },
        { "one byte more", text (StateTextCheck::maxTextBytes + 1), false },
        { "one byte more after a zero byte", "<r/>" + std::string (1, '\0') + std::string ((size_t) StateTextCheck::maxTextBytes, 'x'), true },
    });
}

TEST (StateTextCheck, ReadsNothingOutsideTheBytes)
{
    // Every construct, cut after each of its bytes; AddressSanitizer reports any read
    // past the copy of exactly that size.
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]><!-- c --><r a=\"&amp;&#38;\" b='&#x26;'>"
                             "<![CDATA[ d ]]>&lt; \xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e<e/></r>";

    // Starts at length 0 and includes the full text. The verdicts are ignored here, as many cut
    // texts are rightly refused; what matters is which bytes are read.
    for (size_t length = 0; length <= text.size(); ++length)
        isSafe (text.substr (0, length));

    // The whole text has to be accepted. Otherwise the scan might have stopped at an early
    // construct, and the longer cuts would not have exercised the later ones.
    EXPECT_TRUE (isSafe (text));
}
