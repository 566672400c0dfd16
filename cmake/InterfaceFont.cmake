# The interface font each program loads from its install folder (the folder of its
# binary): font/NotoSansCJKjp-Regular.otf, from Debian's fonts-noto-cjk. The Debian
# file is the Noto Sans CJK collection, whose first face (the one the program opens)
# is the Japanese one. Without the package the programs fall back to fontconfig.
find_file(CANTELO_CJK_FONT_FILE NotoSansCJK-Regular.ttc PATHS /usr/share/fonts/opentype/noto NO_DEFAULT_PATH)
if(NOT CANTELO_CJK_FONT_FILE)
    message(STATUS "fonts-noto-cjk is missing: programs use the system's font for lyrics")
endif()

# cantelo_add_interface_font(target): puts the interface font beside the target's binary.
function(cantelo_add_interface_font target)
    if(NOT CANTELO_CJK_FONT_FILE)
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${target}>/font"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CANTELO_CJK_FONT_FILE}"
                "$<TARGET_FILE_DIR:${target}>/font/NotoSansCJKjp-Regular.otf"
        VERBATIM)
endfunction()
