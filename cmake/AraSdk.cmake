# The ARA SDK (2.1.0, the folder holding ARA_API and ARA_Library) that the ARA plug-in
# and the instrument's ARA factory build on: by default the copy shared beside the
# checkout. Without one neither is built, and configure says so.
set(CANTELO_ARA_SDK_DIR "${CMAKE_SOURCE_DIR}/../shared/ara-sdk" CACHE PATH
    "ARA SDK 2.1.0 (the folder holding ARA_API and ARA_Library)")
get_filename_component(CANTELO_ARA_SDK_DIR "${CANTELO_ARA_SDK_DIR}" ABSOLUTE)
if(EXISTS "${CANTELO_ARA_SDK_DIR}/ARA_API/ARAInterface.h" AND EXISTS "${CANTELO_ARA_SDK_DIR}/ARA_Library")
    set(CANTELO_WITH_ARA ON)
    message(STATUS "ARA SDK: ${CANTELO_ARA_SDK_DIR}")
else()
    set(CANTELO_WITH_ARA OFF)
    message(STATUS "No ARA SDK at ${CANTELO_ARA_SDK_DIR} (set CANTELO_ARA_SDK_DIR to one): "
                   "the instrument has no ARA factory and the ARA plug-in is not built")
endif()

# Hands the SDK to JUCE for the targets that build on it. JUCE takes it once, for every
# target linking its plug-in modules, so the first target that needs it calls this.
function(cantelo_use_ara_sdk)
    if(NOT CANTELO_WITH_ARA)
        message(FATAL_ERROR "No ARA SDK at ${CANTELO_ARA_SDK_DIR}")
    endif()
    if(NOT TARGET juce_ara_sdk)
        juce_set_ara_sdk_path("${CANTELO_ARA_SDK_DIR}")
    endif()
endfunction()
