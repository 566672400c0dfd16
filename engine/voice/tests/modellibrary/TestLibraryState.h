#pragma once

#include <cstdint>

namespace nwsinger2::testing {

// What the test model library records of the calls it received; the library
// exports CanteloTestLibraryState() to hand it to the tests.
struct TestLibraryState {
    int32_t initializeCalls;
    int32_t finalizeCalls;
    uint32_t lastThreads;
    int64_t lastFinalizedHandle;

    int32_t vocoderInitializeCalls;
    int32_t vocoderFinalizeCalls;
    uint32_t vocoderThreads;
    uint32_t vocoderSegmentLength;
    uint32_t vocoderFramePeriod;
    int64_t vocoderFinalizedHandle;
    int32_t vocoderRuns;
    bool lastRunContinuing;
    bool lastRunHadSampleFeatures;
    bool lastRunHadRecurrentFeatures;
};

using TestLibraryStateFunction = TestLibraryState* (*)();

}  // namespace nwsinger2::testing
