# What a plug-in reads from its install folder, inside its own bundle: the VST3 layout
# keeps a bundle's files in Contents/Resources, which the plug-ins take as their install
# folder. There go the lyric data (dic/Singer: the Japanese tables and the English
# package the project makes, as beside the host program), ONNX Runtime, the interface
# font and the third-party notices (docs/third-party), so that a bundle copied alone
# into a VST3 folder sings.

# The licence texts of what the bundles carry, as the system's packages and the SDK
# copies give them, under the name of the piece they cover.
set(cantelo_notice_sources
    "juce=/usr/share/doc/juce-modules-source/copyright"
    "noto-sans-cjk=/usr/share/doc/fonts-noto-cjk/copyright"
    "sptk=/usr/share/doc/libsptk-dev/copyright"
    "speexdsp=/usr/share/doc/libspeexdsp-dev/copyright"
    "nlohmann-json=/usr/share/doc/nlohmann-json3-dev/copyright")

# cantelo_add_bundle_resources(target): fills the Resources folder of the bundle whose
# binary the target builds, after each build of it.
function(cantelo_add_bundle_resources target)
    set(resources "$<TARGET_FILE_DIR:${target}>/../Resources")
    file(GLOB japanese_tables "${CMAKE_SOURCE_DIR}/engine/lyrics/tests/data/japanese/japanese.*")
    get_property(english_package GLOBAL PROPERTY CANTELO_ENGLISH_PACKAGE_DIR)
    set(commands
        COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}/dic/Singer" "${resources}/docs/third-party"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${japanese_tables} "${resources}/dic/Singer/"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CANTELO_ONNXRUNTIME_DIR}/libonnxruntime.so.1.18.0"
                "${resources}/libonnxruntime.so.1.18.0"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/cmake/third-party-notices.txt"
                "${resources}/docs/third-party/NOTICES.txt")
    if(english_package)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory "${english_package}" "${resources}/dic/Singer")
        add_dependencies(${target} english_test_package)
    endif()
    if(CANTELO_CJK_FONT_FILE)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}/font"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CANTELO_CJK_FONT_FILE}"
                    "${resources}/font/NotoSansCJKjp-Regular.otf")
    endif()
    set(vst3_sdk "${CANTELO_VST3_SDK_DIR}")
    if(NOT vst3_sdk)
        set(vst3_sdk "${CMAKE_SOURCE_DIR}/../shared/vst3-sdk")
    endif()
    foreach(notice ${cantelo_notice_sources} "vst3-sdk=${vst3_sdk}/LICENSE.txt")
        string(REGEX REPLACE "=.*" "" name "${notice}")
        string(REGEX REPLACE "^[^=]*=" "" source "${notice}")
        if(EXISTS "${source}")
            list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}"
                                         "${resources}/docs/third-party/${name}.txt")
        endif()
    endforeach()
    add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM)
endfunction()
