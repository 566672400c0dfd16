#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ColumnReads.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/SingleInputNode.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

// Cuts the columns [begin, begin + length) out of its input's frames of
// dimension D, reading them a block of frames at a time (a read per frame
// cost a cached input's lock and lookup per frame). It asks its input for
// no frame beyond those it was asked for, and goes on after a short read
// until a read gives none, as a read per frame would.
template <typename T>
class ParameterSlicer : public SingleInputNode<T> {
public:
    ParameterSlicer(IRandomAccessParameter<T>* input, uint64_t inputDimension)
        : SingleInputNode<T>(input),
          columns_(dynamic_cast<IColumnReader<T>*>(input)),
          inputDimension_(inputDimension),
          frames_(kBlockFrames, inputDimension) {}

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
        if (columns_ != nullptr && columns_->ReadsColumns()) return ReadColumns(count, out);
        uint64_t copied = 0;
        while (copied < count) {
            const uint64_t asked = std::min<uint64_t>(count - copied, kBlockFrames);
            const uint64_t read = std::min(asked, this->input_->Read(asked, frames_));
            if (read == 0) break;
            for (uint64_t i = 0; i < read; ++i, ++copied) {
                const T* source = frames_.GetVector(i) + begin_;
                std::copy(source, source + length_, out.GetVector(copied));
            }
        }
        return copied;
    }

private:
    static constexpr uint64_t kBlockFrames = 64;
    // A read straight into out holds a cache's lock for this many frames at most.
    static constexpr uint64_t kColumnBlockFrames = 256;

    // Frames laid end to end are passed on as such, not through an accessor,
    // so that the cache can write them without a virtual call per frame.
    uint64_t ReadColumns(uint64_t count, IParameters<T>& out) {
        auto* contiguous = dynamic_cast<VectorParameterWrapper<T>*>(&out);
        uint64_t copied = 0;
        while (copied < count) {
            const uint64_t asked = std::min<uint64_t>(count - copied, kColumnBlockFrames);
            uint64_t read = 0;
            if (contiguous != nullptr) {
                VectorParameterWrapper<T> rest(contiguous->GetVector(copied), out.GetDimension());
                read = std::min(asked, columns_->ReadColumns(asked, begin_, length_, rest));
            } else {
                ParameterAccessor<T> rest(out, copied, 0, out.GetDimension());
                read = std::min(asked, columns_->ReadColumns(asked, begin_, length_, rest));
            }
            if (read == 0) break;
            copied += read;
        }
        return copied;
    }

    IColumnReader<T>* columns_;

    uint64_t inputDimension_;
    uint64_t begin_ = 0;
    uint64_t length_ = 0;
    GeneratedParameters<T> frames_;
};

}  // namespace nwsinger2
