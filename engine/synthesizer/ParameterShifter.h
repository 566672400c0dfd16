/*
 * Offsets the columns of a parameter stream in place: the input fills the caller's frames, then
 * Read adds and clamps column by column and returns the input's frame count unchanged. Changes and
 * limits sit in separate lists that may differ in length, and a column past the end of a list
 * counts as having no change or no limit. Nothing here locks, so a setter must not run while
 * another thread is in Read.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IParameterChanger.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SetBoundEntry.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Adds a change per column and keeps the result within that column's limits.
// Columns beyond the change list, and NoValue frames, are left alone; without
// any change no limit applies either.
template <typename T>
class ParameterShifter : public SingleInputNode<T>, public IParameterChanger<T> {
public:
    explicit ParameterShifter(IRandomAccessParameter<T>* input) : SingleInputNode<T>(input) {}

    void SetChange(uint64_t column, T value) override { SetBoundEntry(changes_, column, value, kNoChange); }
    T GetChange(uint64_t column) override { return column < changes_.size() ? changes_[column] : kNoChange; }
    void SetLowerLimit(uint64_t column, T value) { SetBoundEntry(lowerLimits_, column, value, NoValue); }
    void SetUpperLimit(uint64_t column, T value) { SetBoundEntry(upperLimits_, column, value, NoValue); }

    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        const uint64_t delivered = this->input_->Read(count, out);
        if (changes_.empty()) return delivered;
        if (out.GetDimension() < changes_.size()) {
            throw SynthesizerException("ParameterShifter::Read() Given index is out of range.");
        }
        for (uint64_t i = 0; i < delivered; ++i) {
            T* frame = out.GetVector(i);
            for (uint64_t column = 0; column < changes_.size(); ++column) {
                T& value = frame[column];
                // The marker must be tested before the addition, which would make it look like a
                // real value.
                if (value == NoValue) continue;
                value += changes_[column];
                const T lower = column < lowerLimits_.size() ? lowerLimits_[column] : NoValue;
                const T upper = column < upperLimits_.size() ? upperLimits_[column] : NoValue;
                // Clamping follows the addition: 60 plus 12 under an upper limit of 70 ends at 70.
                // Where both limits are set and the lower exceeds the upper, the upper wins, being
                // applied last.
                if (lower != NoValue && value < lower) value = lower;
                if (upper != NoValue && value > upper) value = upper;
            }
        }
        return delivered;
    }

private:
    static constexpr T kNoChange = 0.0;

    std::vector<T> changes_;
    std::vector<T> lowerLimits_;
    std::vector<T> upperLimits_;
};

}  // namespace nwsinger2
