# The logo and the two fonts are compiled into the plug-in as constant byte arrays.
# scripts/make-logo.py draws the logo; resources/FONT-LICENSE.txt says where the fonts come from.
set (BREVAK_RESOURCE_FILES
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/Orvane-Plugins-logo-40x40.png"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/fontRegular.ttf"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/fontBold.ttf")

foreach (_file IN LISTS BREVAK_RESOURCE_FILES)
    if (NOT EXISTS "${_file}")
        message (FATAL_ERROR "Missing resource ${_file}")
    endif()
endforeach()

juce_add_binary_data (BrevakResources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${BREVAK_RESOURCE_FILES})
set_target_properties (BrevakResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries (Brevak PUBLIC BrevakResources)
