#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/voice/IDnnLabelCompiler.h"
#include "engine/voice/IDnnManager.h"

namespace nwsinger2::testing {

// A processor that keeps every input segment it is given and answers each
// frame with its first input value plus one, in every output column.
class RecordingProcessor : public IDnnManager::IProcessor {
public:
    RecordingProcessor(uint64_t inputWidth, uint64_t outputWidth)
        : inputWidth_(inputWidth), outputWidth_(outputWidth) {}

    bool Run(const float* input, uint64_t inputCount, float* output, uint64_t outputCount) override {
        segments.emplace_back(input, input + inputCount);
        if (failAtRun == segments.size()) return false;
        for (uint64_t f = 0; f < outputCount / outputWidth_; ++f)
            for (uint64_t j = 0; j < outputWidth_; ++j) output[f * outputWidth_ + j] = input[f * inputWidth_] + 1.0f;
        return true;
    }
    bool AcceptsSegment(uint64_t, uint64_t) const override { return accepts; }

    std::vector<std::vector<float>> segments;
    size_t failAtRun = 0;  // 1-based; 0 never fails
    bool accepts = true;

private:
    uint64_t inputWidth_;
    uint64_t outputWidth_;
};

// A compiler of a given size that records the ranges it is asked for.
class RecordingCompiler : public IDnnLabelCompiler {
public:
    explicit RecordingCompiler(uint64_t size) : size_(size) {}

    uint64_t GetSize() const override { return size_; }
    StatusCode Compile(const FixedLengthStringList&, const ITimingInfoGetter::TimingInfo&, double*, uint64_t begin,
                       uint64_t end) const override {
        return Record("Compile", begin, end);
    }
    StatusCode CompileContext(const FixedLengthStringList&, double*, uint64_t begin, uint64_t end) const override {
        return Record("CompileContext", begin, end);
    }
    StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo&, double*, uint64_t begin,
                               uint64_t end) const override {
        return Record("CompilePosition", begin, end);
    }

    struct Call {
        std::string operation;
        uint64_t begin;
        uint64_t end;
    };
    mutable std::vector<Call> calls;

private:
    StatusCode Record(const char* operation, uint64_t begin, uint64_t end) const {
        calls.push_back({operation, begin, end});
        return StatusCode::Success;
    }
    uint64_t size_;
};

}  // namespace nwsinger2::testing
