// Hands arbitrary bytes to the built bundle's audio component as the stream that a host
// gives IComponent::setState, the wrapper's trailer and all, then saves through
// IComponent::getState and checks that the saved state is still the processor's blob
// followed by the wrapper's trailer. The bundle is loaded as a host loads it; it carries
// the coverage instrumentation that libFuzzer reads.
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {
using namespace Steinberg;

// The array is five bytes long with its closing zero. Comparisons use magicSize, because the saved
// blob has the length field right after the four letters.
constexpr char xmlMagic[] = "VC2!";
constexpr size_t magicSize = 4;
constexpr size_t headerSize = 8; // magic and length
constexpr size_t sizeFieldBytes = 8; // each of the trailer's two 64-bit fields
constexpr char privateDataId[] = "JUCEPrivateData";
// Leaves out the literal's closing zero, which the trailer does not carry: 16 - 1 = 15 bytes.
constexpr size_t privateDataIdSize = sizeof (privateDataId) - 1;

// Ends the process through abort, so that libFuzzer reports the current input as a crash. Unlike
// assert, it also works in builds that define NDEBUG.
void check (bool condition, const char* what)
{
    if (! condition)
    {
        fprintf (stderr, "ComponentStateFuzzer: %s\n", what);
        abort();
    }
}

/** The stream a host hands over: bytes in memory, readable, seekable and sizeable, and
    growing when written to. It lives for one call, so it needs no reference count. */
class ByteStream final : public IBStream, public ISizeableStream
{
public:
    ByteStream() = default;
    ByteStream (const uint8_t* data, size_t size)
        : bytes (data, data + size)
    { }

    // Both bases bring their own FUnknown, so a plain cast to it would be ambiguous. The IBStream
    // side answers for it, which gives the same pointer on each query.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
            *obj = static_cast<IBStream*> (this);
        else if (FUnknownPrivate::iidEqual (iid, ISizeableStream_iid))
            *obj = static_cast<ISizeableStream*> (this);
        else
            *obj = nullptr;

        return *obj != nullptr ? kResultOk : kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Capping the position at the size keeps the subtraction from wrapping after a seek past
        // the end. With 10 bytes, position 8 leaves 2, so a request for 5 copies 2; position 12
        // leaves 0. A negative request counts as 0. A short read still returns kResultOk, and only
        // numBytesRead tells the caller.
        const auto available = bytes.size() - std::min (bytes.size(), (size_t) position);
        const auto count = std::min (available, (size_t) std::max (numBytes, 0));

        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, count);

        position += (int64) count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        // Grows only when the write passes the end, so overwriting earlier bytes keeps what
        // follows them. A gap left by a seek is filled with zeros: with 4 bytes and position 6,
        // writing 3 resizes to 9, and bytes 4 and 5 are zero.
        if ((size_t) position + (size_t) numBytes > bytes.size())
            bytes.resize ((size_t) position + (size_t) numBytes);

        if (numBytes > 0)
            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);

        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
    {
        // A mode other than set or current counts from the end.
        const auto base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? position : (int64) bytes.size());

        // A refused seek leaves the position as it was. A target past the end is accepted; read
        // and write deal with it.
        if (base + offset < 0)
            return kInvalidArgument;

        position = base + offset;

        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* result) override
    {
        if (result == nullptr)
            return kInvalidArgument;

        *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) bytes.size();
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        if (size < 0)
            return kInvalidArgument;

        // The position stays put even if the stream shrinks below it; a read from there then
        // yields no bytes.
        bytes.resize ((size_t) size);
        return kResultOk;
    }

    std::vector<uint8_t> bytes;
    int64 position = 0;
};

/** The least a host context can be: a name, and no objects to create. */
class HostContext final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        const auto known = FUnknownPrivate::iidEqual (iid, Vst::IHostApplication_iid)
                           || FUnknownPrivate::iidEqual (iid, FUnknown_iid);
        *obj = known ? this : nullptr;
        return known ? kResultOk : kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char text[] = "BrevakComponentStateFuzzer";
        // Copies element by element because the source is char and the target holds 16-bit
        // characters. The range includes the closing zero, so the name arrives terminated.
        std::copy (std::begin (text), std::end (text), name);
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

// All live until the process ends, released in the order a host releases them.
HostContext hostContext;
void* module = nullptr;
IPluginFactory* factory = nullptr;
// One component serves the whole run, so each input is loaded on top of the state left by the
// inputs before it.
Vst::IComponent* component = nullptr;

// Takes the library's name from the bundle's: for Name.vst3 it opens Name.so in the first matching
// directory. A null result means that no directory matched or that dlopen failed.
void* sharedObjectInBundle (const std::filesystem::path& bundle)
{
    // Linux bundles keep the library under Contents/<machine>-linux/.
    for (const auto& entry : std::filesystem::directory_iterator (bundle / "Contents"))
        if (entry.is_directory() && entry.path().filename().string().find ("-linux") != std::string::npos)
            return dlopen ((entry.path() / bundle.stem()).replace_extension (".so").c_str(), RTLD_NOW | RTLD_LOCAL);

    return nullptr;
}

template <typename Function>
Function getFunction (const char* name)
{
    return reinterpret_cast<Function> (dlsym (module, name));
}

void unloadBundle()
{
    component->terminate();
    component->release();
    factory->release();
    getFunction<bool (*)()> ("ModuleExit")();
}

// Goes from the last byte down, so the most significant one is shifted in first: 34 12 gives 0x12,
// then 0x1234. The result holds at most 8 bytes.
uint64_t readLittleEndian (const uint8_t* bytes, size_t numBytes)
{
    uint64_t value = 0;

    for (size_t i = numBytes; i-- > 0;)
        value = (value << 8) | bytes[i];

    return value;
}

void checkSavedState (const std::vector<uint8_t>& saved)
{
    // 2 * 8 + 15 = 31 bytes, the trailer's size when its private data is empty.
    const auto trailerOverhead = 2 * sizeFieldBytes + privateDataIdSize;
    // Must come first, as the reads of the magic and the length rely on it. The limit is 8 + 1 +
    // 31 = 40, so at least one byte of text is required.
    check (saved.size() > headerSize + 1 + trailerOverhead, "saved state shorter than its framing");
    check (std::memcmp (saved.data(), xmlMagic, magicSize) == 0, "saved state has a wrong magic");

    const auto textLength = (size_t) readLittleEndian (saved.data() + magicSize, headerSize - magicSize);
    const auto blobSize = headerSize + textLength + 1;
    // Keeps the later offsets inside the buffer and the subtraction for privateDataSize from
    // wrapping.
    check (blobSize + trailerOverhead <= saved.size(), "saved length field runs into the trailer");
    check (saved[blobSize - 1] == 0, "saved blob does not end in a zero byte");

    const auto* trailer = saved.data() + blobSize;
    // What remains between the two size fields. With 150 bytes saved and a text of 100, the blob
    // takes 109 and the private data 150 - 109 - 31 = 10. The second field is then read at 109 + 8
    // + 10 = 127, and the identifier starts at 135.
    const auto privateDataSize = saved.size() - blobSize - trailerOverhead;
    check (readLittleEndian (trailer, sizeFieldBytes) == 0, "trailer does not start with its zero field");
    check (readLittleEndian (trailer + sizeFieldBytes + privateDataSize, sizeFieldBytes) == privateDataSize,
           "trailer's size field does not match its private data");
    check (std::memcmp (saved.data() + saved.size() - privateDataIdSize, privateDataId, privateDataIdSize) == 0,
           "saved state does not end in the trailer's identifier");
}
} // namespace

// C linkage keeps these names unmangled, since libFuzzer calls both functions by name.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    module = sharedObjectInBundle (BREVAK_VST3_BUNDLE);
    check (module != nullptr, "cannot open the bundle's library");
    // A VST3 module on Linux expects this call, with its dlopen handle, before its factory is
    // requested.
    check (getFunction<bool (*) (void*)> ("ModuleEntry") (module), "the bundle's ModuleEntry failed");

    factory = getFunction<IPluginFactory* (*) ()> ("GetPluginFactory")();
    check (factory != nullptr, "the bundle gives no factory");

    IPluginFactory3* factory3 = nullptr;

    // The third factory interface is optional, so its absence is no failure. The context is set
    // before the factory creates the component, and the release gives back the reference that the
    // query added.
    if (factory->queryInterface (IPluginFactory3_iid, (void**) &factory3) == kResultOk)
    {
        factory3->setHostContext (&hostContext);
        factory3->release();
    }

    for (int32 index = 0; index < factory->countClasses() && component == nullptr; ++index)
    {
        PClassInfo info;

        // The category test passes over the factory's other classes, such as an edit controller.
        // The loop ends once a component exists.
        if (factory->getClassInfo (index, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent_iid, (void**) &component);
    }

    check (component != nullptr, "the factory creates no audio component");
    check (component->initialize (&hostContext) == kResultOk, "the component does not initialise");
    // Registered only now, because unloadBundle needs an initialised component. Exit handlers run
    // in reverse order, so it runs before the destructors of statics built earlier, including
    // those set up while the library was loading.
    std::atexit (unloadBundle);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ByteStream state (data, size);
    // The result is ignored because refusing malformed bytes is a valid answer. Whatever the
    // component made of them, it must still save a well-framed state.
    component->setState (&state);

    ByteStream saved;
    check (component->getState (&saved) == kResultOk, "getState failed after a load");
    checkSavedState (saved.bytes);
    return 0;
}
