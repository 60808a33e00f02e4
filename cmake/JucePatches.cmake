# The JUCE tree must hold every fix in cmake/juce-patches (scripts/fetch-juce.sh
# applies them): each patch names, on a "Configure check:" line of its header, a
# line that only the patched source holds. No bundle is built without them.
file (GLOB _brevak_juce_patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")

foreach (_patch IN LISTS _brevak_juce_patches)
    get_filename_component (_patch_name "${_patch}" NAME)
    file (STRINGS "${_patch}" _check REGEX "^Configure check: ")

    if (NOT _check MATCHES "^Configure check: ([^ ]+) holds \"(.+)\"$")
        message (FATAL_ERROR "cmake/juce-patches/${_patch_name} has no valid \"Configure check:\" line")
    endif()

    set (_patched_file "${BREVAK_JUCE_DIR}/${CMAKE_MATCH_1}")
    set (_patched_line "${CMAKE_MATCH_2}")

    if (EXISTS "${_patched_file}")
        file (READ "${_patched_file}" _source)
        string (FIND "${_source}" "${_patched_line}" _found_at)
    else()
        set (_found_at -1)
    endif()

    if (_found_at EQUAL -1)
        message (FATAL_ERROR "The JUCE tree at ${BREVAK_JUCE_DIR} lacks cmake/juce-patches/${_patch_name}: "
                             "run scripts/fetch-juce.sh, or apply it there with patch -p1")
    endif()

    # Check again when the tree changes.
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_patched_file}" "${_patch}")
endforeach()
