#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Cuts the columns [begin, begin + length) out of its input's frames of
// dimension D, one frame at a time.
template <typename T>
class ParameterSlicer : public SingleInputNode<T> {
public:
    ParameterSlicer(IRandomAccessParameter<T>* input, uint64_t inputDimension)
        : SingleInputNode<T>(input), inputDimension_(inputDimension), frame_(1, inputDimension) {}

    void Set(uint64_t begin, uint64_t length) {
        if (inputDimension_ < begin + length) {
            throw SynthesizerException("ParameterSlicer::Set() Vector length is smaller than begin index + length.");
        }
        begin_ = begin;
        length_ = length;
    }

    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        if (out.GetDimension() < length_) {
            throw SynthesizerException("ParameterSlicer::Read() Vector length is smaller than begin index + length.");
        }
        uint64_t copied = 0;
        for (; copied < count; ++copied) {
            if (this->input_->Read(1, frame_) == 0) break;
            const T* source = frame_.GetVector(0) + begin_;
            std::copy(source, source + length_, out.GetVector(copied));
        }
        return copied;
    }

private:
    uint64_t inputDimension_;
    uint64_t begin_ = 0;
    uint64_t length_ = 0;
    GeneratedParameters<T> frame_;
};

}  // namespace nwsinger2
