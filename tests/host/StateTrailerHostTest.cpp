#include <gtest/gtest.h>

#include "HostedBrevak.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"
constexpr size_t headerSize = 8; // magic and length field
constexpr size_t sizeFieldBytes = 8; // each of the trailer's two 64-bit fields
const std::string privateDataId = "JUCEPrivateData";
// The zero field, the size field and the identifier around the private data.
const size_t trailerOverhead = 2 * sizeFieldBytes + privateDataId.size();

std::string toString (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

/** The processor's XML text framed as the plug-in writes it. */
std::string processorBlob (const std::string& xmlText)
{
    std::string blob (headerSize, '\0');
    const auto magic = juce::ByteOrder::swapIfBigEndian (xmlMagic);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) xmlText.size());
    std::memcpy (blob.data(), &magic, sizeof (magic));
    std::memcpy (blob.data() + sizeof (magic), &length, sizeof (length));
    return blob + xmlText + '\0';
}

/** A valid state that differs from a new instance's: another threshold and range. */
const std::string movedBlob = processorBlob (
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <BrevakParams visualiserRange=\"24.0\">"
    "<PARAM id=\"attack\"/><PARAM id=\"inputGain\"/><PARAM id=\"kneeWidth\"/>"
    "<PARAM id=\"levelDetect\"/><PARAM id=\"makeUpGain\"/><PARAM id=\"ratio\"/>"
    "<PARAM id=\"release\"/><PARAM id=\"threshold\" value=\"-42.0\"/></BrevakParams>");

/** The component state split where the processor's blob ends. */
std::string trailerOf (const std::string& component)
{
    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (component.data() + 4);
    return component.substr (headerSize + textLength + 1);
}

std::string withStoredSize (std::string trailer, juce::uint64 storedSize)
{
    storedSize = juce::ByteOrder::swapIfBigEndian (storedSize);
    std::memcpy (trailer.data() + trailer.size() - privateDataId.size() - sizeFieldBytes, &storedSize, sizeFieldBytes);
    return trailer;
}

/** The trailer as the wrapper frames it: a zero field, the private data, its size, the identifier. */
std::string trailerAround (const std::string& privateData)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    out.write (privateData.data(), privateData.size());
    out.writeInt64 ((juce::int64) privateData.size());
    out << privateDataId.c_str();
    return toString (out.getMemoryBlock());
}

std::string compressedInt (int value)
{
    juce::MemoryOutputStream out;
    out.writeCompressedInt (value);
    return toString (out.getMemoryBlock());
}

// Pieces of the private data in ValueTree::writeToStream's layout: the type, the number
// of properties, each name with its var (size, type marker, value), the number of
// children, the children. (Functions, as JUCE's streams must not be used before main.)
const std::string privateTreeType = privateDataId + '\0';

std::string bypassOn()
{
    return std::string ("Bypass") + '\0' + compressedInt (1) + '\x02';
}

std::string childWithNothing()
{
    return std::string ("a") + '\0' + compressedInt (0) + compressedInt (0);
}

constexpr char arrayMarker = '\x07';
constexpr int hugeCount = std::numeric_limits<int>::max();

// Deeper than a 1 MB stack holds before the readers are bounded, yet within the 64 KB
// of private data that the wrapper reads.
constexpr int deepNesting = 10000;
constexpr size_t largestPrivateData = 64 * 1024;

std::string childrenNestedDeep()
{
    const auto level = std::string ("a") + '\0' + compressedInt (0) + compressedInt (1);
    std::string tree = privateTreeType + compressedInt (1) + bypassOn() + compressedInt (1);

    for (int i = 0; i < deepNesting; ++i)
        tree += level;

    return tree + childWithNothing();
}

/** Arrays in arrays, each with the size that var::writeToStream gives it, around a void. */
std::string arraysNestedDeep()
{
    std::vector<std::string> heads;
    size_t innerSize = compressedInt (0).size();

    for (int i = 0; i < deepNesting; ++i)
    {
        const auto count = compressedInt (1);
        const auto size = compressedInt ((int) (1 + count.size() + innerSize));
        heads.push_back (size + arrayMarker + count);
        innerSize += heads.back().size();
    }

    std::string tree = privateTreeType + compressedInt (2) + bypassOn() + std::string ("x") + '\0';

    for (auto head = heads.rbegin(); head != heads.rend(); ++head)
        tree += *head;

    return tree + compressedInt (0) + compressedInt (0);
}

std::string propertiesBeyondTheLargestPrivateData()
{
    std::string properties;
    int count = 0;

    for (; properties.size() <= largestPrivateData; ++count)
        properties += "p" + std::to_string (count) + '\0' + compressedInt (0);

    return privateTreeType + compressedInt (count + 1) + bypassOn() + properties + compressedInt (0);
}

enum class Outcome
{
    restoresStateAndBypass,
    restoresStateOnly, // the processor's part loads, the bypass stays as it was
    changesNothing
};

struct TrailerCase
{
    const char* name;
    std::string (*make) (const std::string& blob, const std::string& trailer);
    Outcome expected;
};

constexpr juce::uint64 twoToThe32 = 1ull << 32;
constexpr juce::uint64 twoToThe63 = 1ull << 63;
constexpr juce::uint64 largestSize = ~0ull;
// Crafted so that the low 32 bits alone read as a small size.
constexpr juce::uint64 smallLowBits = 100;

const TrailerCase trailerCases[] {
    { "none", [] (auto& blob, auto&) { return blob; }, Outcome::restoresStateOnly },
    { "correct", [] (auto& blob, auto& trailer) { return blob + trailer; }, Outcome::restoresStateAndBypass },
    { "empty private data", [] (auto& blob, auto&) { return blob + trailerAround ({}); }, Outcome::restoresStateOnly },
    { "size 0", [] (auto& blob, auto& trailer) { return blob + withStoredSize (trailer, 0); }, Outcome::restoresStateOnly },
    { "one byte more than fits",
      [] (auto& blob, auto& trailer) { return blob + withStoredSize (trailer, blob.size() + trailer.size() - trailerOverhead + 1); },
      Outcome::changesNothing },
    { "the whole state's size",
      [] (auto& blob, auto& trailer) { return blob + withStoredSize (trailer, blob.size() + trailer.size()); },
      Outcome::changesNothing },
    { "2^32 + 100",
      [] (auto& blob, auto& trailer) { return blob + withStoredSize (trailer, twoToThe32 + smallLowBits); },
      Outcome::changesNothing },
    { "2^63", [] (auto& blob, auto& trailer) { return blob + withStoredSize (trailer, twoToThe63); }, Outcome::changesNothing },
    { "2^64 - 1", [] (auto& blob, auto& trailer) { return blob + withStoredSize (trailer, largestSize); }, Outcome::changesNothing },
    { "truncated identifier",
      [] (auto& blob, auto& trailer) { return blob + trailer.substr (0, trailer.size() - 1); },
      Outcome::restoresStateOnly },
    { "identifier ending in a UTF-8 lead byte",
      [] (auto& blob, auto& trailer) { return blob + trailer.substr (0, trailer.size() - 1) + "\xf4"; },
      Outcome::restoresStateOnly },
    { "only the size field and the identifier",
      [] (auto&, auto&) { return std::string (sizeFieldBytes, '\0') + privateDataId; },
      Outcome::changesNothing },

    // Private data that fits but is corrupt: the reader keeps what it read before the fault.
    { "property count past the data",
      [] (auto& blob, auto&) { return blob + trailerAround (privateTreeType + compressedInt (hugeCount) + bypassOn()); },
      Outcome::restoresStateAndBypass },
    { "child count past the data",
      [] (auto& blob, auto&) {
          return blob
                 + trailerAround (privateTreeType + compressedInt (1) + bypassOn() + compressedInt (hugeCount) + childWithNothing());
      },
      Outcome::restoresStateAndBypass },
    { "array size past the data",
      [] (auto& blob, auto&) {
          const auto array = compressedInt (2) + arrayMarker + compressedInt (hugeCount);
          return blob + trailerAround (privateTreeType + compressedInt (2) + bypassOn() + "x" + '\0' + array);
      },
      Outcome::restoresStateAndBypass },
    { "children nested deep", [] (auto& blob, auto&) { return blob + trailerAround (childrenNestedDeep()); }, Outcome::restoresStateAndBypass },
    { "arrays nested deep", [] (auto& blob, auto&) { return blob + trailerAround (arraysNestedDeep()); }, Outcome::restoresStateAndBypass },
    { "private data over 64 KB",
      [] (auto& blob, auto&) { return blob + trailerAround (propertiesBeyondTheLargestPrivateData()); },
      Outcome::changesNothing },
};

void PrintTo (const TrailerCase& row, std::ostream* out)
{
    *out << row.name;
}

bool isBypassed (const HostedBrevak& brevak)
{
    return brevak.findParameter ("Bypass")->getValue() >= 0.5f;
}
} // namespace

// One test per row: a row that crashes the host must not hide the others.
class HostStateTrailer : public testing::TestWithParam<TrailerCase>
{
};

TEST_P (HostStateTrailer, LoadsOrLeavesTheInstanceAsItWas)
{
    const auto& row = GetParam();

    // The trailer as the wrapper writes it, holding the bypass on.
    HostedBrevak source;
    ASSERT_TRUE (source.isLoaded()) << source.getError();
    source.findParameter ("Bypass")->setValueNotifyingHost (1.0f);
    const auto trailer = trailerOf (toString (source.getComponentState()));
    ASSERT_EQ (trailer, trailerAround (privateTreeType + compressedInt (1) + bypassOn() + compressedInt (0)));

    HostedBrevak target;
    ASSERT_TRUE (target.isLoaded()) << target.getError();
    const auto before = toString (target.getComponentState());
    ASSERT_FALSE (isBypassed (target));

    const auto crafted = row.make (movedBlob, trailer);
    target.setComponentState (juce::MemoryBlock (crafted.data(), crafted.size()));

    const auto after = toString (target.getComponentState());

    switch (row.expected)
    {
        case Outcome::restoresStateAndBypass:
            EXPECT_EQ (after, movedBlob + trailer);
            EXPECT_TRUE (isBypassed (target));
            break;

        case Outcome::restoresStateOnly:
            EXPECT_EQ (after, movedBlob + trailerOf (before));
            EXPECT_FALSE (isBypassed (target));
            break;

        case Outcome::changesNothing:
            EXPECT_EQ (after, before);
            EXPECT_FALSE (isBypassed (target));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P (Trailers,
                          HostStateTrailer,
                          testing::ValuesIn (trailerCases),
                          [] (const testing::TestParamInfo<TrailerCase>& info) {
                              std::string name;

                              for (const auto* c = info.param.name; *c != 0; ++c)
                                  if (std::isalnum ((unsigned char) *c))
                                      name += *c;

                              return name;
                          });
