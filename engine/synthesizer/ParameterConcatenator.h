/*
 * Cuts each output frame into adjacent column windows and lets each input write into its own, so
 * frames are joined without a copy. The inputs that have a width must stand at the same frame; the
 * first of them answers for the position. A short read by one input limits those after it, and all
 * are then moved to the end of what was delivered.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/SeekTogether.h"

namespace nwsinger2 {

// Places the frames of several inputs side by side, in the order added. An
// input of width 0 is opened and closed with the others but never read.
template <typename T>
class ParameterConcatenator : public IRandomAccessParameter<T> {
public:
    void PushBackGenerator(IRandomAccessParameter<T>* input, uint64_t width) {
        if (input == nullptr) throw std::invalid_argument("ParameterConcatenator::PushBackGenerator() Null pointer.");
        // Only the pointer is kept, so the input has to outlive this node. Both lists grow
        // together: index k means the same input in each.
        inputs_.push_back(input);
        widths_.push_back(width);
    }

    const ILabel* GetLabel() override {
        if (inputs_.empty()) throw std::runtime_error("Failed to get label. No generators are set.");
        // The first input added gives the label even if its width is 0, unlike the position.
        return inputs_.front()->GetLabel();
    }

    bool Open() override {
        if (inputs_.empty()) return false;
        for (IRandomAccessParameter<T>* input : inputs_) {
            if (!input->Open()) return false;
        }
        return true;
    }

    void Close() override {
        for (IRandomAccessParameter<T>* input : inputs_) input->Close();
    }

    uint64_t GetPosition() override {
        if (inputs_.empty()) throw std::logic_error("ParameterConcatenator::GetPosition() No generator.");
        for (size_t k = 0; k < inputs_.size(); ++k) {
            // An input of width 0 is neither read nor moved here, so its position says nothing
            // about the others.
            if (widths_[k] != 0) return inputs_[k]->GetPosition();
        }
        return 0;
    }

    int64_t Seek(int32_t offset, int32_t origin) override {
        if (inputs_.empty()) throw std::logic_error("ParameterConcatenator::Seek() No generator.");
        // Relative offsets count from the common position, and only the inputs that are read are
        // moved.
        return static_cast<int64_t>(SeekTogether<T>(ReadInputs(), GetPosition(), offset, origin));
    }

    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        if (inputs_.empty()) throw std::logic_error("ParameterConcatenator::Read() No generator.");
        const uint64_t start = GetPosition();
        uint64_t delivered = count;
        uint64_t column = 0;
        for (size_t k = 0; k < inputs_.size(); ++k) {
            const uint64_t width = widths_[k];
            if (width == 0) continue;
            // A frame wider than all widths together is accepted; its remaining columns stay as
            // they are.
            if (column + width > out.GetDimension()) {
                throw SynthesizerException("ParameterConcatenator::Read() Vector length is smaller than the widths.");
            }
            ParameterAccessor<T> columns(out, 0, column, width);
            // With widths 3 and 2, the first input writes columns 0 to 2 and the second 3 to 4. If
            // 10 frames are asked for and the first gives 7, the second is asked for 7 only.
            delivered = std::min(delivered, inputs_[k]->Read(delivered, columns));
            column += width;
        }
        // Inputs read before the short one have gone too far. From start 100 with 7 of 10 frames
        // delivered, all go to 107.
        if (delivered < count) Seek(static_cast<int32_t>(start + delivered), FROM_BEGIN);
        return delivered;
    }

private:
    std::vector<IRandomAccessParameter<T>*> ReadInputs() const {
        std::vector<IRandomAccessParameter<T>*> read;
        for (size_t k = 0; k < inputs_.size(); ++k) {
            if (widths_[k] != 0) read.push_back(inputs_[k]);
        }
        return read;
    }

    std::vector<IRandomAccessParameter<T>*> inputs_;
    std::vector<uint64_t> widths_;
};

}  // namespace nwsinger2
