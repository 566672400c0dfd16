# Writes ONNX models for tests and benchmarks at build time with
# engine/voice/tests/make_test_models.py, which needs Debian's python3-onnx.
# cantelo_add_onnx_models(TARGET t SET tests|bench FOLDER dir MODELS name...)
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
endfunction()
