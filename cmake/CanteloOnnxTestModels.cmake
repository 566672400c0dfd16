# Writes ONNX models for tests and benchmarks at build time with
# engine/voice/tests/make_test_models.py, which needs Debian's python3-onnx.
# cantelo_add_onnx_models(TARGET t SET tests|bench FOLDER dir MODELS name...)
#
# The script writes the same bytes on every machine; the test <t>_checksums
# compares each model with the checksum that
# engine/voice/tests/model_checksums/<set>.sha256 holds for it. A deliberate
# change of the models is recorded by writing that file again:
#   (cd <dir> && sha256sum *.onnx) > engine/voice/tests/model_checksums/<set>.sha256
find_program(CANTELO_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(CANTELO_PYTHON3 NAMES python3 REQUIRED)

function(cantelo_add_onnx_models)
    cmake_parse_arguments(ARG "" "TARGET;SET;FOLDER" "MODELS" ${ARGN})
    set(script "${CMAKE_SOURCE_DIR}/engine/voice/tests/make_test_models.py")
    list(TRANSFORM ARG_MODELS PREPEND "${ARG_FOLDER}/" OUTPUT_VARIABLE outputs)
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CANTELO_PYTHON3} "${script}" ${ARG_SET} "${ARG_FOLDER}"
        DEPENDS "${script}"
        COMMENT "Writing ONNX models (${ARG_SET})")
    add_custom_target(${ARG_TARGET} DEPENDS ${outputs})
    add_test(NAME ${ARG_TARGET}_checksums
        COMMAND ${CMAKE_COMMAND}
            "-DLIST=${CMAKE_SOURCE_DIR}/engine/voice/tests/model_checksums/${ARG_SET}.sha256"
            "-DFOLDER=${ARG_FOLDER}" "-DFILES=${ARG_MODELS}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckFileChecksums.cmake")
endfunction()
