#pragma once

#include <cstdint>

#include "engine/core/StatusCode.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

class FixedLengthStringList;

// Turns one label entry's contexts and one frame's timing into the features of
// a model's input vector. Calls select the features [begin, min(end, GetSize()))
// and write feature begin at output[0].
class IDnnLabelCompiler {
public:
    virtual ~IDnnLabelCompiler() = default;
    virtual uint64_t GetSize() const = 0;
    virtual StatusCode Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& timing,
                               double* output, uint64_t begin, uint64_t end) const = 0;
    virtual StatusCode CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t begin,
                                      uint64_t end) const = 0;
    virtual StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output, uint64_t begin,
                                       uint64_t end) const = 0;
};

}  // namespace nwsinger2
