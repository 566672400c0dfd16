/*
 * Repeats a replaceable constant vector as an endless stream and tracks a position for seeking.
 * The constant must be set before the first read, because its length is what the output's
 * dimension is checked against.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A stream that never ends, every frame the same constant frame.
template <typename T>
class ConstantParameterGenerator : public IRandomAccessParameter<T> {
public:
    explicit ConstantParameterGenerator(ILabelHolder* labelSource) : labelSource_(labelSource) {}

    // Unlike reading, labels need a holder; without one the result is null.
    const ILabel* GetLabel() override { return labelSource_ != nullptr ? labelSource_->GetLabel() : nullptr; }
    bool Open() override {
        Reset();
        return true;
    }
    void Close() override { Reset(); }
    // Open and Close both come through here, so an override takes effect in each and must call
    // this one to have the position set back.
    virtual void Reset() { position_ = 0; }

    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }

    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        // The match must be exact, so a wider frame is refused too, even when count is 0.
        if (out.GetDimension() != constant_.size()) {
            throw SynthesizerException("ConstantParameterGenerator::Read() Parameter vector length is wrong.");
        }
        // Reached only when out's dimension is 0 as well, as any other dimension has already
        // failed the check above.
        if (constant_.empty()) {
            throw SynthesizerException("ConstantParameterGenerator::Read() Parameter vector length is zero.");
        }
        for (uint64_t i = 0; i < count; ++i) std::copy(constant_.begin(), constant_.end(), out.GetVector(i));
        position_ += count;
        return count;
    }

    // Its length is the node's dimension.
    void SetConstant(std::vector<T> constant) { constant_ = std::move(constant); }
    const std::vector<T>& GetConstant() const { return constant_; }

private:
    ILabelHolder* labelSource_;
    std::vector<T> constant_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
