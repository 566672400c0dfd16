# Helpers every folder uses, so that adding a subsystem never means editing a
# shared list: sources, tests, benchmarks and fuzz targets are found by folder.

set(CANTELO_WARNINGS -Wall -Wextra)
set(CANTELO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# Flags every target of ours gets.
function(cantelo_configure_target target)
    target_compile_options(${target} PRIVATE ${CANTELO_WARNINGS})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
endfunction()

# Test programs, benchmarks and the libraries compile their sources in batches (CMake's
# unity build): the headers (gtest, JUCE) are parsed, and the inline code they share is
# generated, once per batch instead of once per file. File-local names must
# therefore differ between the files of one test program, benchmark or library.
set(CANTELO_UNITY_BATCH 8)
function(cantelo_compile_in_batches target)
    if(CANTELO_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CANTELO_UNITY_BATCH})
    endif()
endfunction()
# Sources that stay out of the batches: the program's own sources that some test
# programs compile (their local names need not differ), and the virtual display,
# which includes X11's headers, whose global names (Time, Font, Drawable) clash with
# JUCE's after a file of the batch has said "using namespace juce".
set(CANTELO_VIRTUAL_DISPLAY_SOURCE "${CMAKE_SOURCE_DIR}/app/widgets/tests/VirtualDisplay.cpp")
set(CANTELO_UNITY_EXCLUDED "${CANTELO_VIRTUAL_DISPLAY_SOURCE}")

# The virtual display needs neither JUCE nor a program's settings, so the GUI test
# programs and benchmarks that list it link one compiled copy instead of compiling it
# each. sources_var names the caller's list of sources, from which it is taken.
function(cantelo_link_shared_virtual_display target sources_var)
    set(sources ${${sources_var}})
    set(found OFF)
    foreach(source ${sources})
        get_filename_component(absolute "${source}" ABSOLUTE)
        if(absolute STREQUAL CANTELO_VIRTUAL_DISPLAY_SOURCE)
            list(REMOVE_ITEM sources "${source}")
            set(found ON)
        endif()
    endforeach()
    if(NOT found)
        return()
    endif()
    if(NOT TARGET cantelo_virtual_display)
        add_library(cantelo_virtual_display STATIC "${CANTELO_VIRTUAL_DISPLAY_SOURCE}")
        cantelo_configure_target(cantelo_virtual_display)
        target_compile_options(cantelo_virtual_display PRIVATE ${CANTELO_TEST_PROGRAM_OPTIONS})
        target_link_libraries(cantelo_virtual_display PUBLIC cantelo_platform)
    endif()
    target_link_libraries(${target} PRIVATE cantelo_virtual_display)
    set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()

# The standard headers most of our files include (and the given ones), parsed once per
# library or program instead of once per file or batch. A precompiled header holds
# only for compiles with the settings it was made with, so each target makes its own.
set(CANTELO_STANDARD_HEADERS <algorithm> <cmath> <cstddef> <cstdint> <cstring> <limits> <map>
    <memory> <sstream> <stdexcept> <string> <utility> <vector>)
function(cantelo_precompile_headers target)
    if(NOT CANTELO_PRECOMPILED_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${CANTELO_STANDARD_HEADERS} ${ARGN})
    # Without the time stamp in clang's precompiled headers the compiler cache can keep
    # the files that use them.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL cantelo_skip_headers_of_own_settings [[${target}]])")
endfunction()

# A source with options of its own (an instruction set) cannot take headers compiled
# without them; run once the folder has given its sources their options.
function(cantelo_skip_headers_of_own_settings target)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        get_source_file_property(options "${source}" COMPILE_OPTIONS)
        if(options)
            set_source_files_properties("${source}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()

# The target compiles with the precompiled headers of holder, made with the same settings.
function(cantelo_reuse_precompiled_headers target holder)
    if(NOT CANTELO_PRECOMPILED_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL cantelo_skip_reused_headers_of_own_settings [[${target}]])")
endfunction()

# A target that changes JUCE's settings (its ARA or plug-in declarations, its VST3
# hosting) would find the holder's headers unusable; it parses them itself.
function(cantelo_skip_reused_headers_of_own_settings target)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if("${options};${definitions}" MATCHES "(^|;|-[DU])(JUCE_|JucePlugin_)")
        set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    endif()
    cantelo_skip_headers_of_own_settings(${target})
endfunction()

# Test programs compile without optimisation: their time goes to the libraries they
# test, which keep the build's optimisation, while optimising the tests' own code
# (GoogleTest's macros, tables of cases) took most of their compile time. The programs
# that make the tests' language packages and the tests' language data take the same
# options; benchmarks and fuzz targets stay optimised.
set(CANTELO_TEST_PROGRAM_OPTIONS -O0)

set(CANTELO_THREAD_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)

if(CANTELO_SANITIZE AND CANTELO_THREAD_SANITIZE)
    message(FATAL_ERROR "CANTELO_SANITIZE and CANTELO_THREAD_SANITIZE cannot be combined")
endif()
if(CANTELO_SANITIZE)
    add_compile_options(${CANTELO_SANITIZER_FLAGS})
    add_link_options(${CANTELO_SANITIZER_FLAGS})
endif()
if(CANTELO_THREAD_SANITIZE)
    add_compile_options(${CANTELO_THREAD_SANITIZER_FLAGS})
    add_link_options(${CANTELO_THREAD_SANITIZER_FLAGS})
endif()

# Every test executable labelled "threads"; the ThreadSanitizer build builds
# only these.
add_custom_target(cantelo_thread_tests)

# Adds the .cpp files of the calling folder to a layer library.
function(cantelo_add_folder_sources target)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    target_sources(${target} PRIVATE ${sources})
endfunction()

# One static library per engine folder, named engine_<folder>, from the folder's
# .cpp files. USES names the engine folders below it whose headers it may
# include; scripts/check_includes.py reads the same lines, and each folder's
# tests link only its own library, so an include or a call that reaches
# upwards fails the build.
# cantelo_add_engine_library(NAME folder [USES folder...])
function(cantelo_add_engine_library)
    cmake_parse_arguments(ARG "" "NAME" "USES" ${ARGN})
    set(target engine_${ARG_NAME})
    add_library(${target} STATIC)
    cantelo_configure_target(${target})
    cantelo_add_folder_sources(${target})
    cantelo_precompile_headers(${target})
    cantelo_compile_in_batches(${target})
    foreach(used ${ARG_USES})
        target_link_libraries(${target} PUBLIC engine_${used})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY CANTELO_ENGINE_LIBRARIES ${target})
endfunction()

# Includes the tests/, bench/ and fuzz/ folders beside the calling folder when
# present. The tests of the JUCE-free code (engine, synthesis data, platform)
# are left out when CANTELO_ENGINE_TESTS is off: they build and run once, under
# the sanitizers, not again in the full build.
function(cantelo_add_companion_folders)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX MATCH "^[^/]+" top "${folder}")
    foreach(companion tests bench fuzz)
        if(companion STREQUAL "tests" AND NOT CANTELO_ENGINE_TESTS AND top MATCHES "^(engine|synthesisdata|platform)$")
            continue()
        endif()
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${companion}/CMakeLists.txt")
            add_subdirectory(${companion})
        endif()
    endforeach()
endfunction()

# One GoogleTest executable from the .cpp files of the calling folder, linked with
# the libraries the folder's declaration names for its tests alone too.
# cantelo_add_test(NAME n LIBS l... [GUI] [LABELS l...]) ; GUI tests run under
# the display that scripts/test.sh provides; tests labelled "threads" also run
# under ThreadSanitizer.
function(cantelo_add_test)
    cmake_parse_arguments(ARG "GUI" "NAME" "LIBS;SOURCES;LABELS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    endif()
    add_executable(${ARG_NAME})
    cantelo_link_shared_virtual_display(${ARG_NAME} ARG_SOURCES)
    target_sources(${ARG_NAME} PRIVATE ${ARG_SOURCES})
    cantelo_configure_target(${ARG_NAME})
    if(CANTELO_UNITY_BUILD)
        set_target_properties(${ARG_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CANTELO_UNITY_BATCH})
        # A batch includes the test files, so GCC takes each file's fixtures in
        # anonymous namespaces for types of another file and warns about the
        # tests derived from them; within one batch they are one file.
        target_compile_options(${ARG_NAME} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        foreach(source ${ARG_SOURCES})
            get_filename_component(source "${source}" ABSOLUTE)
            file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
            if(source IN_LIST CANTELO_UNITY_EXCLUDED OR NOT relative MATCHES "(^|/)tests/")
                set_source_files_properties("${source}" TARGET_DIRECTORY ${ARG_NAME}
                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} ${CANTELO_TESTS_USE_LIBRARIES} GTest::gtest GTest::gmock)
    target_compile_options(${ARG_NAME} PRIVATE ${CANTELO_TEST_PROGRAM_OPTIONS})
    cantelo_precompile_program_headers(${ARG_NAME} cantelo_juce_test_headers <gtest/gtest.h> <gmock/gmock.h>)
    if(NOT ARG_GUI)
        target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${ARG_NAME} PRIVATE
        CANTELO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        CANTELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} --gtest_brief=1
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set(labels ${ARG_LABELS})
    if(ARG_GUI)
        list(APPEND labels gui)
    endif()
    if(labels)
        set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${labels}")
    endif()
    if(ARG_GUI)
        # A window of one test process taking the display's focus dismisses
        # another's open popup menu, so GUI tests take turns at the display.
        set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK cantelo_display)
    endif()
    if("threads" IN_LIST labels)
        add_dependencies(cantelo_thread_tests ${ARG_NAME})
    endif()
endfunction()

# A test program or benchmark of the JUCE-free code gets its own precompiled standard
# headers (and the given ones); one of the JUCE layers reuses JUCE's precompiled
# headers from holder where the compiler allows it (see juce/CMakeLists.txt).
function(cantelo_precompile_program_headers target holder)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(folder MATCHES "^(engine|synthesisdata|platform)/")
        cantelo_precompile_headers(${target} ${ARGN})
    elseif(TARGET ${holder})
        cantelo_reuse_precompiled_headers(${target} ${holder})
        set_source_files_properties(${CANTELO_UNITY_EXCLUDED} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# One Google Benchmark executable from the .cpp files of the calling folder.
function(cantelo_add_benchmark)
    cmake_parse_arguments(ARG "" "NAME" "LIBS;SOURCES" ${ARGN})
    if(NOT CANTELO_BENCHMARKS OR CANTELO_SANITIZE OR CANTELO_THREAD_SANITIZE)
        return()
    endif()
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    endif()
    add_executable(${ARG_NAME})
    cantelo_link_shared_virtual_display(${ARG_NAME} ARG_SOURCES)
    target_sources(${ARG_NAME} PRIVATE ${ARG_SOURCES})
    cantelo_configure_target(${ARG_NAME})
    # The JUCE layers' benchmarks parse JUCE and generate its inline code once per batch;
    # the engine's are small files over their own precompiled headers.
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT folder MATCHES "^(engine|synthesisdata|platform)/")
        cantelo_compile_in_batches(${ARG_NAME})
        set_source_files_properties(${CANTELO_UNITY_EXCLUDED} TARGET_DIRECTORY ${ARG_NAME}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} ${CANTELO_TESTS_USE_LIBRARIES} benchmark::benchmark
                          benchmark::benchmark_main)
    cantelo_precompile_program_headers(${ARG_NAME} cantelo_juce_program_headers <benchmark/benchmark.h>)
    target_compile_definitions(${ARG_NAME} PRIVATE CANTELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# Each .cpp in the calling folder is one libFuzzer target, run briefly by ctest
# from its seed folder corpus/<file name> when there is one.
# cantelo_add_fuzzers(LIBS l... [SECONDS stem n ...]) ; the target of file
# stem runs for n seconds when that is longer than CANTELO_FUZZ_SECONDS.
function(cantelo_add_fuzzers)
    cmake_parse_arguments(ARG "" "" "LIBS;SECONDS" ${ARGN})
    if(NOT CANTELO_FUZZ)
        return()
    endif()
    file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(source ${fuzz_sources})
        get_filename_component(stem ${source} NAME_WE)
        set(target fuzz_${stem})
        add_executable(${target} ${source})
        cantelo_configure_target(${target})
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${target} PRIVATE ${ARG_LIBS})
        set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus")
        set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${stem}")
        file(MAKE_DIRECTORY "${work}")
        set(seconds ${CANTELO_FUZZ_SECONDS})
        list(FIND ARG_SECONDS ${stem} at)
        if(at GREATER -1)
            math(EXPR at "${at} + 1")
            list(GET ARG_SECONDS ${at} wanted)
            if(wanted GREATER seconds)
                set(seconds ${wanted})
            endif()
        endif()
        set(command ${target} -seed=1 -max_total_time=${seconds} -rss_limit_mb=1024 -timeout=10 "${work}")
        if(EXISTS "${seeds}")
            list(APPEND command "${seeds}")
        endif()
        add_test(NAME ${target} COMMAND ${command})
        set_tests_properties(${target} PROPERTIES LABELS fuzz)
    endforeach()
endfunction()

# A recording stand-in for the crash-report client library, for tests: it answers every
# entry point and records the call, and lies in <binary folder>/<install>/reporter as
# the program looks for it below an install folder. Further arguments are definitions
# (RECORDING_OMITS_<entry point>=1 leaves that entry point out).
function(cantelo_add_recording_report_client target install)
    add_library(${target} SHARED "${CMAKE_SOURCE_DIR}/app/reporter/tests/RecordingReportClient.cpp")
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(${target} PRIVATE ${ARGN})
    set_target_properties(${target} PROPERTIES
        PREFIX "" OUTPUT_NAME "sentry" SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${install}/reporter"
        CXX_VISIBILITY_PRESET hidden)
endfunction()
