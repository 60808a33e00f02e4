/*
 * Opens the built bundle's shared library directly, without JUCE's hosting, and checks the classes
 * that its VST 3 factory offers. A path lookup finds the library, an RAII type runs its entry and
 * exit functions around the test, and the factory obtained through it is compared with a table of
 * expected classes. Factory pointers must be released while that object is still alive, because
 * their code lives in the library it closes.
 */
#include <gtest/gtest.h>

#include "HostedBrevak.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace {
using InterfaceType = juce::VST3ClientExtensions::InterfaceType;

// The codes that make up the class IDs that projects store.
constexpr juce::uint32 manufacturerCode = 0x4f72766e; // 'Orvn'
constexpr juce::uint32 pluginCode = 0x4272766b; // 'Brvk'

juce::File sharedObjectInBundle()
{
    // Linux bundles keep the library under Contents/<machine>-linux/.
    const auto bundle = HostedBrevak::getBundle();
    // The wildcard covers any processor name, such as x86_64-linux. If several folders match, the
    // first one found is used; if none does, the empty File fails the test's existsAsFile() check.
    const auto machineFolders = bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false, "*-linux");
    return machineFolders.isEmpty() ? juce::File()
                                    : machineFolders[0].getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

/** The library opened as a host opens it: entry point first, exit point last. */
class OpenedModule
{
public:
    explicit OpenedModule (const juce::File& file)
    {
        if (! library.open (file.getFullPathName()))
            return;

        using EntryFunction = bool (*) (void*);
        auto* entry = (EntryFunction) library.getFunction ("ModuleEntry");
        // Stays false when the library has no entry function or when that function reports
        // failure, and every later step depends on it. The native handle is the one from dlopen,
        // which a Linux module's entry point expects.
        entered = entry != nullptr && entry (library.getNativeHandle());
    }

    ~OpenedModule()
    {
        using ExitFunction = bool (*)();

        // Exit is called only to balance a successful entry, and before close(), after which its
        // address would no longer be valid.
        if (entered)
            if (auto* exit = (ExitFunction) library.getFunction ("ModuleExit"))
                exit();

        library.close();
    }

    // Null when the module was not entered or exports no factory function. The caller owns one
    // reference to the result and has to release it.
    Steinberg::IPluginFactory* createFactory()
    {
        using FactoryFunction = Steinberg::IPluginFactory* (*) ();
        auto* getFactory = entered ? (FactoryFunction) library.getFunction ("GetPluginFactory") : nullptr;
        return getFactory != nullptr ? getFactory() : nullptr;
    }

    bool isOpen() const noexcept { return entered; }

private:
    juce::DynamicLibrary library;
    bool entered = false;
};

struct ExpectedClass
{
    const char* category;
    InterfaceType type;
    const char* subCategories;
};

// The test also compares the number of classes with this table, so a class added to the plug-in
// needs a row here.
constexpr ExpectedClass expectedClasses[] {
    { "Audio Module Class", InterfaceType::component, "Fx|Dynamics|Ambisonics|Spatial" },
    { "Component Controller Class", InterfaceType::controller, "Fx|Dynamics|Ambisonics|Spatial" },
    { "Plugin Compatibility Class", InterfaceType::compatibility, "" },
};
} // namespace

TEST (HostFactory, ListsTheEffectItsControllerAndTheCompatibilityClass)
{
    const auto file = sharedObjectInBundle();
    ASSERT_TRUE (file.existsAsFile()) << HostedBrevak::getBundle().getFullPathName();

    OpenedModule module (file);
    ASSERT_TRUE (module.isOpen()) << file.getFullPathName();

    auto* factory = module.createFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Orvane Plugins");

    // The second factory interface is needed because the basic class info has no vendor, version,
    // subcategories or SDK version. A successful query adds a reference of its own, hence the two
    // release calls at the end.
    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    ASSERT_EQ (factory2->countClasses(), (Steinberg::int32) std::size (expectedClasses));

    for (const auto& expected : expectedClasses)
    {
        SCOPED_TRACE (expected.category);

        std::optional<Steinberg::PClassInfo2> found;

        // Matching by category keeps the test independent of the factory's order. The loop runs on
        // after a match so that a duplicate is caught.
        for (Steinberg::int32 index = 0; index < factory2->countClasses(); ++index)
        {
            Steinberg::PClassInfo2 info;
            ASSERT_EQ (factory2->getClassInfo2 (index, &info), Steinberg::kResultOk);

            if (std::strcmp (info.category, expected.category) == 0)
            {
                ASSERT_FALSE (found.has_value()) << "listed twice";
                found = info;
            }
        }

        ASSERT_TRUE (found.has_value());
        EXPECT_STREQ (found->name, "Brevak");
        EXPECT_STREQ (found->vendor, "Orvane Plugins");
        EXPECT_STREQ (found->version, "1.3.0");
        EXPECT_STREQ (found->subCategories, expected.subCategories);
        EXPECT_STREQ (found->sdkVersion, "VST 3.7.12");
        EXPECT_EQ (found->cardinality, Steinberg::PClassInfo::kManyInstances);

        // The three IDs come from the same two codes and differ through the interface type. They
        // are raw bytes that may contain zeros, so they are compared with memcmp and not as
        // strings.
        const auto expectedId = juce::VST3ClientExtensions::convertJucePluginId (manufacturerCode, pluginCode, expected.type);
        EXPECT_EQ (std::memcmp (found->cid, expectedId.data(), expectedId.size()), 0);
    }

    factory2->release();
    factory->release();
}
