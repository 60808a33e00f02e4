# Lets a test or benchmark program use the plug-in's shared code target (the
# static library that juce_add_plugin makes) with the same JUCE headers and
# settings, without compiling the JUCE modules a second time.
function (brevak_link_shared_code target)
    target_link_libraries (${target} PRIVATE Brevak)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Brevak,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:Brevak,COMPILE_DEFINITIONS>)
    target_compile_options (${target} PRIVATE $<TARGET_PROPERTY:Brevak,COMPILE_OPTIONS>)
endfunction()
