#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
    #include <dlfcn.h>
#endif

/** Lets a test put JUCE windows on an X display that has no window manager, such as
    a bare Xvfb.

    JUCE asks for some window-manager atoms only if they exist and then sets window
    properties with them; without a window manager they are missing and the X server
    reports an error. A JUCE application, and any host, installs an X error handler
    that carries on; a test program that is not a JUCE application has none, and
    Xlib's default handler ends the process. This installs one that carries on, in
    the process's own libX11, which JUCE loads by the same name. Returns false when
    libX11 cannot be loaded (then no window can be opened anyway).
*/
inline bool installHostLikeXErrorHandler()
{
#if ! JUCE_LINUX
    return true;
#else
    using ErrorHandler = int (*) (void* display, void* event);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    static const auto installed = [] {
        // Never closed: libX11 stays loaded to the end, so that LeakSanitizer can still
        // name it, and apply its suppression, in the leaks it reports at exit.
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY);

        if (x11 == nullptr)
            return false;

        auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));

        if (setErrorHandler == nullptr)
            return false;

        setErrorHandler ([] (void*, void*) { return 0; });
        return true;
    }();

    return installed;
#endif
}
