# Sanitizers go on everything built here, JUCE's modules included, so that a
# fault inside the framework on our behalf is reported too.
if (BREVAK_SANITIZERS AND MSVC)
    message (FATAL_ERROR "BREVAK_SANITIZERS is for GCC and Clang builds")
elseif (BREVAK_SANITIZERS)
    set (_brevak_san_flags "-fsanitize=${BREVAK_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all")
    string (APPEND CMAKE_C_FLAGS " ${_brevak_san_flags}")
    string (APPEND CMAKE_CXX_FLAGS " ${_brevak_san_flags}")
    string (APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=${BREVAK_SANITIZERS}")
    string (APPEND CMAKE_SHARED_LINKER_FLAGS " -fsanitize=${BREVAK_SANITIZERS}")
    string (APPEND CMAKE_MODULE_LINKER_FLAGS " -fsanitize=${BREVAK_SANITIZERS}")
endif()
