// LeakSanitizer's exit check of a process that loaded and unloaded shared libraries
// with thread-local storage (the bundle, the X11 libraries that JUCE opens) can crash
// in the sanitizer runtime of GCC 13 and older: its __tls_get_addr interceptor takes
// a dynamic TLS block at one particular page offset for an old glibc's block header
// and scans a bogus range ("Tracer caught signal 11", "DTLS ... at 0x48d-..."). The
// host tests load bundles all the time, so they turn that interception off. Options
// given in ASAN_OPTIONS still override these.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
