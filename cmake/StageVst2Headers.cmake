# JUCE 7 expects the VST 2.4 interface under pluginterfaces/vst2.x/. Debian's
# fst-dev offers compatible free headers; stage a copy in the build tree.
# JUCE's VST2 hosting code writes eight speaker entries, so the flexible
# array member becomes a fixed one (otherwise the heap is overrun). The pin
# properties get the reserved tail hosts allocate: the plug-in side writes a
# terminator one past the short label, which overran the host tool's stack.
function(korvane_stage_vst2_headers out_var)
    set(fst_dir "/usr/include/pluginterfaces/fst")
    if(NOT EXISTS "${fst_dir}/fst.h")
        message(FATAL_ERROR "VST2 headers not found: install Debian's fst-dev")
    endif()
    set(stage "${CMAKE_BINARY_DIR}/vst2sdk")
    set(dest "${stage}/pluginterfaces/vst2.x")
    file(MAKE_DIRECTORY "${dest}")
    foreach(header fst.h aeffect.h aeffectx.h)
        file(READ "${fst_dir}/${header}" text)
        string(REPLACE "speakers[];" "speakers[8];" text "${text}")
        string(REPLACE "  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
                       "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);" text "${text}")
        file(WRITE "${dest}/${header}.staged" "${text}")
        configure_file("${dest}/${header}.staged" "${dest}/${header}" COPYONLY)
    endforeach()
    set(${out_var} "${stage}" PARENT_SCOPE)
endfunction()
