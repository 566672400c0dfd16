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

# The SDK's headers for the targets that build on it (cantelo_ara_sdk). They are not
# handed to JUCE's module targets, which would put them on every JUCE compile of the
# build; JUCE's own sources that need them get them one by one.
function(cantelo_use_ara_sdk)
    if(NOT CANTELO_WITH_ARA)
        message(FATAL_ERROR "No ARA SDK at ${CANTELO_ARA_SDK_DIR}")
    endif()
    if(NOT TARGET cantelo_ara_sdk)
        add_library(cantelo_ara_sdk INTERFACE)
        target_include_directories(cantelo_ara_sdk SYSTEM INTERFACE "${CANTELO_ARA_SDK_DIR}")
    endif()
endfunction()

# The ARA plug-in's identity as JUCE's ARA headers name it. Only the plug-in's entry
# builds the factory from them, with the values of its own declaration; the code compiled
# beside it (its library, JUCE's ARA classes, the tests) needs them to compile the headers.
set(CANTELO_ARA_FACTORY_ID "com.Nadirwave.VocalBridgeARA.factory")
set(CANTELO_ARA_ARCHIVE_ID "com.Nadirwave.VocalBridgeARA.aradocumentarchive.1.19.2.0")
function(cantelo_ara_client_definitions target)
    target_compile_definitions(${target} PRIVATE
        JucePlugin_Enable_ARA=1
        JucePlugin_Name="Cantelo Song ARA Plugin"
        JucePlugin_Manufacturer="Nadirwave"
        JucePlugin_ManufacturerWebsite=""
        JucePlugin_VersionString="1.19.2"
        JucePlugin_ARAFactoryID="${CANTELO_ARA_FACTORY_ID}"
        JucePlugin_ARADocumentArchiveID="${CANTELO_ARA_ARCHIVE_ID}"
        JucePlugin_ARACompatibleArchiveIDs=""
        JucePlugin_ARAContentTypes=6
        JucePlugin_ARATransformationFlags=0)
endfunction()
