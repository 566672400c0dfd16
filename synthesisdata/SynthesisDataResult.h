#pragma once

#include <cstdint>

namespace nwsynthesisdata {

// What the synthesis-data operations return.
enum SynthesisDataResult : uint64_t {
    kSynthesisDataSuccess = 0,
    kSynthesisDataWriteStepFailed = 1,
    kSynthesisDataIndexOutOfRange = 4,
    // Wrong kind, bad argument, missing input or a file that could not be read.
    kSynthesisDataFailed = 5,
    kSynthesisDataNoSingerData = 6,
};

}  // namespace nwsynthesisdata
