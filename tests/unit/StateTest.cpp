/*
 * Checks how the processor's state is saved and loaded, down to single bytes of the blob. The load
 * tests feed a processor either a blob from saveState or a hand-built one from makeBlob, then
 * compare parameters, state tree and visualiser range. stateXml and paramElement produce the XML
 * that makeBlob wraps in magic, length and closing zero, and Snapshot records a processor so that
 * an ignored load can be told from a partial one. A parameter's value lives both in the parameter
 * and in the tree, so some tests run the message loop until a change shows in the saved text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"
#include "VeyraAudioProcessor.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace juce::detail {
// The message loop's single step, which JUCE's own dispatch loops are built on.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace {
constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"
constexpr size_t headerSize = 8; // magic and length field
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Parameter identifiers in the order the state tree lists them after construction.
const std::vector<std::string> sortedIds { "attack", "inputGain", "kneeWidth", "levelDetect", "makeUpGain", "ratio", "release", "threshold" };

// What a parameter must hold after a load in which its child carries no value.
// ChangedValueIsSavedAtOnce also falls back on it where the two maps below agree.
const std::map<std::string, float> defaults { { "inputGain", 0.0f }, { "threshold", -30.0f }, { "ratio", 2.0f }, { "kneeWidth", 0.0f }, { "attack", 10.0f }, { "release", 50.0f }, { "makeUpGain", 0.0f }, { "levelDetect", 1.0f } };

// Values on every parameter's grid, away from the defaults.
const std::map<std::string, float> moved { { "inputGain", -6.0f }, { "threshold", -42.0f }, { "ratio", 8.0f }, { "kneeWidth", 3.0f }, { "attack", 20.5f }, { "release", 120.0f }, { "makeUpGain", 4.5f }, { "levelDetect", 0.0f } };

// Values on the grid again, different from both of the above.
const std::map<std::string, float> otherMoved { { "inputGain", 12.0f }, { "threshold", -10.0f }, { "ratio", 15.0f }, { "kneeWidth", 8.0f }, { "attack", 150.0f }, { "release", 2.5f }, { "makeUpGain", -12.0f }, { "levelDetect", 0.0f } };

// Runs the message loop, where the framework's timers fire, until the condition holds
// or the time is up; returns the condition.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tested before the clock, so one that already holds returns true without any
    // message being dispatched. It runs again after each dispatch or sleep and must therefore
    // tolerate repeated calls.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // With true the call returns at once when nothing is queued. The 1 ms sleep then keeps the
        // loop from spinning while a timer has yet to fire.
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

juce::MemoryBlock saveState (VeyraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The XML text of a saved blob: everything between the header and the closing zero byte.
std::string savedText (VeyraAudioProcessor& p)
{
    const auto block = saveState (p);

    // The subtraction below is unsigned: for 8 bytes, 8 - 8 - 1 would wrap to a huge length. A
    // block of 9 bytes, header and zero byte alone, gives an empty string.
    if (block.getSize() <= headerSize)
        return {};

    return { static_cast<const char*> (block.getData()) + headerSize, block.getSize() - headerSize - 1 };
}

// Builds a blob by hand so that a test can alter one part at a time. Without lengthField the field
// holds the size of the text, not counting the closing zero; a given lengthField is written as it
// stands, and the text is still appended whole.
std::vector<char> makeBlob (const std::string& text,
                            juce::uint32 magic = xmlMagic,
                            std::optional<juce::int32> lengthField = {},
                            bool closingZero = true)
{
    std::vector<char> blob (headerSize);
    const auto length = lengthField.value_or ((juce::int32) text.size());

    // Lowest byte first: 0x21324356 comes out as 0x56, 0x43, 0x32, 0x21, which reads "VC2!".
    for (int i = 0; i < 4; ++i)
    {
        // Both fields little-endian.
        blob[(size_t) i] = (char) ((magic >> (8 * i)) & 0xff);
        // Going through unsigned makes the shift a plain extraction of bits for negative lengths
        // too: -1 is written as four 0xff bytes.
        blob[(size_t) i + 4] = (char) (((juce::uint32) length >> (8 * i)) & 0xff);
    }

    blob.insert (blob.end(), text.begin(), text.end());

    if (closingZero)
        blob.push_back (0);

    return blob;
}

void load (VeyraAudioProcessor& p, const std::vector<char>& blob)
{
    // An empty blob goes in as a null pointer with size 0, since data() of an empty vector need
    // not be null.
    p.setStateInformation (blob.empty() ? nullptr : blob.data(), (int) blob.size());
}

void loadText (VeyraAudioProcessor& p, const std::string& text)
{
    load (p, makeBlob (text));
}

float parameterValue (VeyraAudioProcessor& p, const std::string& id)
{
    // The id must name an existing parameter, as getRawParameterValue returns null for an unknown
    // one.
    return p.parameters.getRawParameterValue (id)->load();
}

// How the framework writes a number into the XML: whole numbers get one decimal place.
std::string numberText (double value)
{
    // The floats passed here from the maps are exact in binary, so widening them keeps the text
    // short: 20.5f gives "20.5". A value such as 0.1f would widen to 0.10000000149... and spell
    // out its extra digits.
    return juce::var (value).toString().toStdString();
}

// Without a value the element closes right after the id, so searching a text for it finds a child
// that has no value attribute and does not match one that has. The value is inserted unescaped;
// callers pass text that is valid inside double quotes.
std::string paramElement (const std::string& id, std::optional<std::string> value = {})
{
    return "<PARAM id=\"" + id + "\"" + (value ? " value=\"" + *value + "\"" : std::string()) + "/>";
}

// The root element with the given attribute text, one child per parameter, values from the map.
std::string stateXml (const std::string& tag, const std::string& attributes, const std::map<std::string, std::string>& values)
{
    std::string children;

    // The loop runs over sortedIds and not over the map: an id missing from the map still gets a
    // child, without a value, and a key that is no parameter id is silently left out.
    for (const auto& id : sortedIds)
        children += paramElement (id, values.count (id) != 0 ? std::optional<std::string> (values.at (id)) : std::nullopt);

    return "<" + tag + attributes + ">" + children + "</" + tag + ">";
}

// Everything a load may change: the tree (type, properties, children) and the parameter values.
struct Snapshot
{
    // The tree is stored as text because a juce::ValueTree refers to shared data, so a stored tree
    // would follow later changes made in place. The values are read from the parameters as well,
    // since the tree can lag behind them until the framework copies them over.
    explicit Snapshot (VeyraAudioProcessor& p)
        : tree (p.parameters.state.toXmlString (juce::XmlElement::TextFormat().singleLine()).toStdString())
    {
        for (const auto& id : sortedIds)
            values[id] = parameterValue (p, id);
    }

    // A NaN among the values makes two snapshots unequal even if nothing changed, so this
    // comparison suits processors whose parameters hold ordinary numbers.
    bool operator== (const Snapshot& other) const { return tree == other.tree && values == other.values; }

    std::string tree;
    std::map<std::string, float> values;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, and prints the XML
// instead of the object's raw bytes. A difference in the values alone does not show in this
// output.
void PrintTo (const Snapshot& s, std::ostream* os)
{
    *os << s.tree;
}

// Gives every parameter, the tree and the range other values than a new instance has,
// through a load, so the tree holds every value at once without waiting for the framework.
void moveEverything (VeyraAudioProcessor& p)
{
    std::map<std::string, std::string> values;

    for (const auto& [id, value] : otherMoved)
        values[id] = numberText (value);

    // The load brings range 20 and the setter then writes 30. After both, the property is a number
    // and cachedVisualiserRange is 30, which later checks rely on to tell the cache from a loaded
    // range.
    loadText (p, declaration + stateXml ("BrevakParams", " visualiserRange=\"20.0\"", values));
    p.setVisualiserRange (30.0f);

    // Confirms the starting point before a test builds on it. A failing ASSERT in a helper leaves
    // only the helper, so the calling test still runs on.
    for (const auto& [id, value] : otherMoved)
        ASSERT_FLOAT_EQ (parameterValue (p, id), value) << id;
}

// Counts changes of the range property alone, ignoring other properties of the tree. A ValueTree
// notifies its listeners when setProperty really changes a property, so setting an equal value of
// the same type would not be counted.
struct RangeWriteCounter : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == juce::Identifier ("visualiserRange"))
            ++writes;
    }

    int writes = 0;
};
} // namespace

TEST (StateSave, NewInstanceSavesTheFrameworkBinaryXml)
{
    VeyraAudioProcessor p;
    const auto block = saveState (p);

    // On a new instance the children carry just their ids, because no parameter has been changed
    // yet. The range, in contrast, is present from the start.
    const std::string expectedText = declaration
                                     + "<BrevakParams visualiserRange=\"12.0\">"
                                       "<PARAM id=\"attack\"/><PARAM id=\"inputGain\"/><PARAM id=\"kneeWidth\"/>"
                                       "<PARAM id=\"levelDetect\"/><PARAM id=\"makeUpGain\"/><PARAM id=\"ratio\"/>"
                                       "<PARAM id=\"release\"/><PARAM id=\"threshold\"/>"
                                       "</BrevakParams>";

    const auto expected = makeBlob (expectedText);
    // Equal sizes are asserted first, because memcmp reads expected.size() bytes from both blocks.
    ASSERT_EQ (block.getSize(), expected.size());
    EXPECT_EQ (std::memcmp (block.getData(), expected.data(), expected.size()), 0);

    // The same, field by field.
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The 9 bytes left out are the 8 of the header and the closing zero, so the field counts the
    // text alone.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (std::string (bytes + headerSize, block.getSize() - 9), expectedText);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (StateSave, ReplacesTheBlockContents)
{
    VeyraAudioProcessor p;
    // Starts with 4096 zero bytes, more than a save needs. If saving appended to the block or kept
    // its old size, the sizes below would differ.
    juce::MemoryBlock block (4096, true);
    p.getStateInformation (block);
    EXPECT_EQ (block.getSize(), saveState (p).getSize());
}

TEST (StateSave, ChangedValueIsSavedAtOnce)
{
    // No message runs between a change and the save, as in a host that saves right
    // after a knob move or whose message thread never idles.
    for (const auto& [changedId, value] : moved)
    {
        SCOPED_TRACE (changedId);

        // A new processor for each parameter keeps the other seven untouched, which the check for
        // children without values needs.
        VeyraAudioProcessor p;
        setParameter (p, changedId, value);
        const auto text = savedText (p);

        EXPECT_THAT (text, testing::HasSubstr (paramElement (changedId, numberText (value))));

        // Parameters that did not change keep their "id"-only children.
        for (const auto& id : sortedIds)
        {
            if (id != changedId)
            {
                EXPECT_THAT (text, testing::HasSubstr (paramElement (id))) << id;
            }
        }

        // A second change reaches the next save too.
        const auto other = ! juce::exactlyEqual (otherMoved.at (changedId), value) ? otherMoved.at (changedId) : defaults.at (changedId);
        // The second value has to differ from the first to prove anything. levelDetect is 0 in
        // both maps, so its second value comes from the defaults and is 1.
        setParameter (p, changedId, other);
        EXPECT_THAT (savedText (p), testing::HasSubstr (paramElement (changedId, numberText (other))));

        VeyraAudioProcessor target;
        const auto blob = saveState (p);
        target.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (parameterValue (target, changedId), other);
    }
}

TEST (StateSave, NotANumberFromTheHostIsSavedAsTextThatLoadsAsTheDefault)
{
    VeyraAudioProcessor p;
    p.parameters.getParameter ("attack")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    setParameter (p, "ratio", 4.0f);
    // Makes sure the NaN really arrived in the parameter; had it been replaced on the way in, the
    // rest of the test would show nothing about saving it.
    ASSERT_TRUE (std::isnan (parameterValue (p, "attack")));

    const auto text = savedText (p);
    EXPECT_THAT (text, testing::HasSubstr (paramElement ("attack", "nan")));
    EXPECT_THAT (text, testing::HasSubstr (paramElement ("ratio", "4.0")));

    VeyraAudioProcessor target;
    // Moved to 100 first, so that ending at the default of 10 shows that the load set it.
    setParameter (target, "attack", 100.0f);
    const auto blob = saveState (p);
    target.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (parameterValue (target, "attack"), defaults.at ("attack"));
    EXPECT_EQ (parameterValue (target, "ratio"), 4.0f);
}

TEST (StateSave, DefaultValueIsWrittenInTheFrameworkNumberForm)
{
    VeyraAudioProcessor p;
    // Moving away from the default gives the child a value attribute. The wait makes sure it
    // exists before the parameter goes back.
    setParameter (p, "threshold", -20.0f);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return savedText (p).find ("value=") != std::string::npos; }));

    // Returning to -30 must write "-30.0" and not leave the older -20 in place, although -30 is
    // the default that an absent value stands for.
    setParameter (p, "threshold", -30.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return savedText (p).find (paramElement ("threshold", "-30.0")) != std::string::npos; }));
}

TEST (StateLoad, RestoresSavedValuesAndDefaultsTheRest)
{
    // The ids in changed are set to their moved values before the save; the others have to come
    // back as defaults.
    struct Case
    {
        const char* name;
        std::vector<std::string> changed;
        float range;
    };

    const Case cases[] {
        { "all eight", sortedIds, 24.0f },
        { "three", { "ratio", "release", "threshold" }, 6.0f },
        { "none, as a new instance saves", {}, 12.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        VeyraAudioProcessor source;
        for (const auto& id : c.changed)
            setParameter (source, id, moved.at (id));

        source.setVisualiserRange (c.range);

        // The wait ends once each changed value, as the parameter now holds it, stands in the
        // saved text. With an empty list the condition holds at once.
        ASSERT_TRUE (runMessageLoopUntil ([&] {
            const auto text = savedText (source);
            for (const auto& id : c.changed)
                if (text.find (paramElement (id, numberText (parameterValue (source, id)))) == std::string::npos)
                    return false;
            return true;
        }));

        const auto blob = saveState (source);

        VeyraAudioProcessor target;
        // The target starts with values that differ from both the defaults and the moved set,
        // levelDetect aside, so leftovers cannot pass for loaded values.
        moveEverything (target);
        target.setStateInformation (blob.getData(), (int) blob.getSize());

        for (const auto& id : sortedIds)
        {
            const auto wasChanged = std::find (c.changed.begin(), c.changed.end(), id) != c.changed.end();
            EXPECT_NEAR (parameterValue (target, id), wasChanged ? moved.at (id) : defaults.at (id), 1.0e-4f) << id;
        }

        EXPECT_EQ (target.getVisualiserRange(), c.range);
        EXPECT_EQ (target.parameters.state.getProperty ("visualiserRange").toString().toStdString(), numberText (c.range));
        EXPECT_EQ (target.parameters.state.getType().toString(), "BrevakParams");

        // The cache belongs to the editor's last write, not to the load.
        EXPECT_EQ (target.cachedVisualiserRange, 30.0f);
    }
}

TEST (StateLoad, AcceptsTheFrameworkXmlInOtherLayouts)
{
    // One parameter and the range are enough to see that a layout was read: 4 and 6 are not the
    // defaults, which are 2 and 12.
    const std::string root = "<BrevakParams visualiserRange=\"6.0\"><PARAM id=\"ratio\" value=\"4.0\"/></BrevakParams>";
    const std::string multiLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<BrevakParams visualiserRange=\"6.0\">\r\n"
                                  "  <PARAM id=\"ratio\" value=\"4.0\"/>\r\n"
                                  "</BrevakParams>\r\n";
    const std::string withComment = declaration + "<!-- saved by hand --><BrevakParams visualiserRange=\"6.0\">"
                                    + "<PARAM id=\"ratio\" value=\"4.0\"></PARAM></BrevakParams>";

    struct Case
    {
        const char* name;
        std::vector<char> blob;
    };

    // The references in the fifth case spell "6" and "." and so give a range of 6.0. The
    // length-field cases show that a length beyond the data is cut to the bytes present, even at
    // the largest 32-bit value and without a closing zero. With 24 extra bytes appended, the
    // length still ends the text before them.
    const Case cases[] {
        { "single line", makeBlob (declaration + root) },
        { "multi-line with indentation", makeBlob (multiLine) },
        { "a comment and an element with an end tag", makeBlob (withComment) },
        { "no declaration", makeBlob (root) },
        { "character and entity references",
          makeBlob (declaration + "<BrevakParams visualiserRange=\"&#54;&#x2e;0\"><PARAM id=\"ratio\" value=\"4.0\" note=\"&lt;a&gt; &amp; &quot;b&quot;\"/></BrevakParams>") },
        { "no closing zero byte", makeBlob (declaration + root, xmlMagic, {}, false) },
        { "length field beyond the data", makeBlob (declaration + root, xmlMagic, (juce::int32) root.size() + 1000) },
        { "largest length field, no zero byte", makeBlob (declaration + root, xmlMagic, std::numeric_limits<juce::int32>::max(), false) },
        { "trailing bytes after the zero byte", [&] { auto b = makeBlob (declaration + root); b.insert (b.end(), 24, 'x'); return b; }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeyraAudioProcessor p;
        load (p, c.blob);
        EXPECT_FLOAT_EQ (parameterValue (p, "ratio"), 4.0f);
        EXPECT_EQ (p.getVisualiserRange(), 6.0f);
        // The property still holds the loaded text, with references resolved, while the getter
        // above reads it as a number.
        EXPECT_EQ (p.parameters.state.getProperty ("visualiserRange").toString(), "6.0");
    }
}

TEST (StateLoad, DataThatIsNoStateChangesNothing)
{
    // Ratio 4 and range 6 differ from the 15 and 30 that moveEverything leaves, so a text that was
    // loaded after all, even in part, would show in the snapshot.
    const auto valid = declaration + stateXml ("BrevakParams", " visualiserRange=\"6.0\"", { { "ratio", "4.0" } });

    struct Case
    {
        const char* name;
        std::vector<char> blob;
    };

    // The cases fail at successive stages: too few bytes, a magic that does not match, a length
    // that is zero or negative, and lastly text that does not parse as a complete element. Half
    // the length and a zero byte halfway both leave a root that is never closed.
    const Case cases[] {
        { "empty", {} },
        { "four bytes", { 'V', 'C', '2', '!' } },
        { "eight bytes: header only", makeBlob ("", xmlMagic, 5, false) },
        { "wrong magic", makeBlob (valid, 0x21324357) },
        { "magic in big-endian order", makeBlob (valid, juce::ByteOrder::swap (xmlMagic)) },
        { "length field 0", makeBlob (valid, xmlMagic, 0) },
        { "length field -1", makeBlob (valid, xmlMagic, -1) },
        { "most negative length field", makeBlob (valid, xmlMagic, std::numeric_limits<juce::int32>::min()) },
        { "text that is no XML", makeBlob ("Brevak state, trust me") },
        { "root element never closed", makeBlob (declaration + "<BrevakParams visualiserRange=\"6.0\"><PARAM id=\"ratio\" value=\"4.0\"/>") },
        { "attribute without quotes end", makeBlob (declaration + "<BrevakParams visualiserRange=\"6.0/>") },
        { "length field cutting the text", makeBlob (valid, xmlMagic, (juce::int32) valid.size() / 2) },
        { "zero byte inside the text", [&] { auto t = valid; t[valid.size() / 2] = 0; return makeBlob (t); }() },
        { "declaration only", makeBlob (declaration) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeyraAudioProcessor p;
        moveEverything (p);
        // Taken after moveEverything, so the comparison below covers the tree's type, its range
        // and its children as well as the eight parameter values.
        const Snapshot before (p);
        load (p, c.blob);
        EXPECT_EQ (Snapshot (p), before);
    }
}

TEST (StateLoad, RootTagDifferingOnlyInCaseIsTakenOver)
{
    VeyraAudioProcessor p;
    // The tag is matched without regard to case, but the tree adopts it as loaded, so the next
    // save writes "brevakPARAMS" and not the usual spelling.
    loadText (p, declaration + stateXml ("brevakPARAMS", " visualiserRange=\"6.0\"", { { "ratio", "4.0" } }));

    EXPECT_FLOAT_EQ (parameterValue (p, "ratio"), 4.0f);
    EXPECT_EQ (p.parameters.state.getType().toString(), "brevakPARAMS");

    const auto text = savedText (p);
    EXPECT_THAT (text, testing::StartsWith (declaration + "<brevakPARAMS visualiserRange=\"6.0\">"));
    EXPECT_THAT (text, testing::EndsWith ("</brevakPARAMS>"));

    // The tree's type now spells it so, and a later load with our spelling still matches.
    loadText (p, declaration + stateXml ("BrevakParams", " visualiserRange=\"8.0\"", { { "ratio", "5.0" } }));
    EXPECT_FLOAT_EQ (parameterValue (p, "ratio"), 5.0f);
    EXPECT_EQ (p.parameters.state.getType().toString(), "BrevakParams");
}

TEST (StateLoad, RootWithoutTheRangeAttributeGetsTheDefaultRange)
{
    // parametersLoaded says whether the ratio of 4 arrives; rangeReset says whether the range
    // becomes 12 instead of keeping what was there or loaded.
    struct Case
    {
        const char* name;
        std::string tag;
        std::string attributes;
        bool parametersLoaded;
        bool rangeReset;
    };

    // The two flags vary separately. An "OtherParams" root leaves the parameters alone, yet
    // without the attribute it still resets the range to 12; with the attribute nothing changes.
    // "VisualiserRange" counts as absent, because attribute names are case-sensitive even though
    // the root tag is not.
    const Case cases[] {
        { "our root without the attribute", "BrevakParams", "", true, true },
        { "our root with the attribute spelt in another case", "BrevakParams", " VisualiserRange=\"6.0\"", true, true },
        { "another root without the attribute", "OtherParams", "", false, true },
        { "another root with the attribute", "OtherParams", " visualiserRange=\"6.0\"", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeyraAudioProcessor p;
        moveEverything (p);
        const Snapshot before (p);

        loadText (p, declaration + stateXml (c.tag, c.attributes, { { "ratio", "4.0" } }));

        if (c.parametersLoaded)
        {
            EXPECT_FLOAT_EQ (parameterValue (p, "ratio"), 4.0f);
            EXPECT_FLOAT_EQ (parameterValue (p, "attack"), defaults.at ("attack"));
        }
        else
        {
            // Just the values are compared here, as the tree may already differ in its range.
            EXPECT_EQ (Snapshot (p).values, before.values);
        }

        const auto range = p.parameters.state.getProperty ("visualiserRange");

        if (c.rangeReset)
        {
            // The default is stored as a number, whereas a loaded range stays text.
            EXPECT_TRUE (range.isDouble());
            EXPECT_EQ ((double) range, 12.0);
        }
        else
        {
            EXPECT_EQ (Snapshot (p), before);
        }

        // Putting back the 30 that moveEverything had set removes the one permitted difference, so
        // any other change to the tree would still show.
        if (! c.parametersLoaded)
        {
            // Apart from the range, the tree is the one from before the load.
            p.parameters.state.setProperty ("visualiserRange", 30.0, nullptr);
            EXPECT_EQ (Snapshot (p), before);
        }
    }
}

TEST (StateLoad, ParameterValueThatIsNoNumberGivesTheDefault)
{
    // Expected values are in the parameter's own units. "abc" parses as 0 and is raised to the
    // minimum of 0.5, while "1e30" is lowered to the maximum of 200; the NaN texts cannot be
    // clamped and give the default of 10.
    struct Case
    {
        const char* text;
        float expected;
    };

    // Out of range and infinite values are clamped by the parameter; a NaN would reach the
    // host and the expander as it is.
    const Case cases[] {
        { "nan", defaults.at ("attack") },
        { "-nan", defaults.at ("attack") },
        { "abc", 0.5f },
        { "1e30", 200.0f },
        { "inf", 200.0f },
        { "-inf", 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        VeyraAudioProcessor p;
        // 100 matches none of the expected results, so a load that left the parameter alone would
        // fail.
        setParameter (p, "attack", 100.0f);
        loadText (p, declaration + stateXml ("BrevakParams", " visualiserRange=\"6.0\"", { { "attack", c.text }, { "ratio", "4.0" } }));

        EXPECT_FLOAT_EQ (parameterValue (p, "attack"), c.expected);
        // The normalised value that the host sees has to agree with the plain one, or the two
        // would report different settings.
        EXPECT_FLOAT_EQ (p.parameters.getParameter ("attack")->getValue(),
                         p.parameters.getParameter ("attack")->convertTo0to1 (c.expected));
        // One unusable value must not stop the rest of the state from loading.
        EXPECT_FLOAT_EQ (parameterValue (p, "ratio"), 4.0f);
    }

    // The framework binds a parameter to a child of any type that carries its "id".
    VeyraAudioProcessor p;
    // -10 is neither the default nor what the text asks for. After the load the element keeps its
    // type "Other", and the default appears in it as "-30.0" in the next save.
    setParameter (p, "threshold", -10.0f);
    loadText (p, declaration + "<BrevakParams visualiserRange=\"6.0\"><Other id=\"threshold\" value=\"-nan\"/></BrevakParams>");
    EXPECT_FLOAT_EQ (parameterValue (p, "threshold"), defaults.at ("threshold"));
    EXPECT_THAT (savedText (p), testing::HasSubstr ("<Other id=\"threshold\" value=\"-30.0\"/>"));
}

TEST (StateVisualiserRange, LoadedTextIsReadAsTheNumberItSpells)
{
    struct Case
    {
        const char* text;
        float expected; // NaN: reads as NaN
    };

    // Nothing is clamped or replaced here, unlike for parameters. "1e300" fits a double but
    // exceeds the largest float, about 3.4e38, so it reads as infinity; "abc" has no leading
    // number and reads as 0.
    const Case cases[] {
        { "24.0", 24.0f },
        { "nan", std::numeric_limits<float>::quiet_NaN() },
        { "-5", -5.0f },
        { "0", 0.0f },
        { "1e30", 1.0e30f },
        { "1e300", std::numeric_limits<float>::infinity() },
        { "abc", 0.0f },
        { "", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        VeyraAudioProcessor p;
        loadText (p, declaration + stateXml ("BrevakParams", std::string (" visualiserRange=\"") + c.text + "\"", {}));

        // NaN compares unequal to itself, so EXPECT_EQ could never pass for it and isnan is used
        // instead.
        const auto expectExpected = [&c] (float range) {
            if (std::isnan (c.expected))
            {
                EXPECT_TRUE (std::isnan (range)) << range;
            }
            else
            {
                EXPECT_EQ (range, c.expected);
            }
        };

        const auto range = p.getVisualiserRange();
        expectExpected (range);

        // Passed on unchanged: the property keeps the loaded text and saves write it back.
        EXPECT_EQ (p.parameters.state.getProperty ("visualiserRange").toString(), c.text);
        EXPECT_THAT (savedText (p), testing::HasSubstr (std::string ("visualiserRange=\"") + c.text + "\""));

        // The editor's first timer tick hands the range back; the next load reads
        // the same number from what is saved then.
        p.setVisualiserRange (range);
        const auto saved = saveState (p);
        VeyraAudioProcessor next;
        next.setStateInformation (saved.getData(), (int) saved.getSize());
        expectExpected (next.getVisualiserRange());
    }
}

TEST (StateVisualiserRange, SetterWritesOnlyWhenTheValueDiffersFromTheLastOneWritten)
{
    VeyraAudioProcessor p;
    RangeWriteCounter counter;
    // Listeners belong to this ValueTree object and not to the data it refers to, so the counter
    // has to be added to the processor's own member and not to a copy.
    p.parameters.state.addListener (&counter);

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    // A step acts on what the steps before it left in the cache and the tree, so their order
    // matters. Null for loadedRange means that nothing is loaded.
    struct Step
    {
        const char* loadedRange; // when set, a state with this range is loaded first
        float range;
        int writes;
        const char* property;
    };

    // A new processor's cache holds 12, so the first step writes nothing. Loading 6 does not touch
    // the cache, so setting 12 again is skipped and the getter would still read 6. Then 30 differs
    // from 12 and is written once, and the repeat is not.
    const Step steps[] {
        { nullptr, 12.0f, 0, "12.0" },
        { "6.0", 12.0f, 0, "6.0" }, // the cached value: nothing written, the loaded text stays
        { nullptr, 30.0f, 1, "30.0" },
        { nullptr, 30.0f, 0, "30.0" },
        { nullptr, nan, 1, "nan" },
        { "6.0", nan, 1, "nan" }, // a NaN never equals the cache, not even a cached NaN
        { nullptr, 12.0f, 1, "12.0" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.range);

        if (step.loadedRange != nullptr)
            loadText (p, declaration + stateXml ("BrevakParams", std::string (" visualiserRange=\"") + step.loadedRange + "\"", {}));

        // Reset after the load, so that only what the setter writes is counted.
        counter.writes = 0;
        p.setVisualiserRange (step.range);
        EXPECT_EQ (counter.writes, step.writes);

        const auto property = p.parameters.state.getProperty ("visualiserRange");
        EXPECT_EQ (property.toString(), step.property);

        if (std::isnan (step.range))
        {
            EXPECT_TRUE (std::isnan (p.cachedVisualiserRange));
            EXPECT_TRUE (std::isnan (p.getVisualiserRange()));
        }
        else
        {
            EXPECT_EQ (p.cachedVisualiserRange, step.range);

            // Without a write the property may still be the loaded text, as in the second step, so
            // its type is checked only after a write.
            if (step.writes > 0)
            {
                EXPECT_TRUE (property.isDouble());
            }
        }
    }

    // The counter is destroyed before the processor, being declared after it, so it has to be
    // unregistered while both exist. The loop uses EXPECT and no ASSERT, so a failed check does
    // not skip this line.
    p.parameters.state.removeListener (&counter);
}
