# The logo and the two fonts are compiled into the plug-in as constant byte arrays.
set (BREVAK_RESOURCE_FILES
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/Orvane-Plugins-logo-40x40.png"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/fontRegular.ttf"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/fontBold.ttf")

set (_brevak_have_resources TRUE)
foreach (_file IN LISTS BREVAK_RESOURCE_FILES)
    if (NOT EXISTS "${_file}")
        set (_brevak_have_resources FALSE)
    endif()
endforeach()

if (_brevak_have_resources)
    juce_add_binary_data (BrevakResources
        HEADER_NAME BinaryData.h
        NAMESPACE BinaryData
        SOURCES ${BREVAK_RESOURCE_FILES})
    set_target_properties (BrevakResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries (Brevak PUBLIC BrevakResources)
endif()
