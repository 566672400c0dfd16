/*
 * Reads frames from the input node and adds to one column a shift looked up by the phoneme that
 * the timing reports for each frame. Near a phoneme boundary the shift is blended with the
 * neighbour's. Both sides of a boundary compute the same window, so the blend runs through it as
 * one line. The input's frame positions must therefore be those of the timing.
 */
#include "engine/synthesizer/LabelBasedParameterShifter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

namespace {
constexpr int64_t kRampFrames = 4;
}  // namespace

LabelBasedParameterShifter::LabelBasedParameterShifter(IRandomAccessParameter<double>* source,
                                                       ITimingInfoGetter* timing, ShiftFunction shiftOf,
                                                       uint64_t column)
    : SingleInputNode<double>(source), timing_(timing), shiftOf_(std::move(shiftOf)), column_(column) {}

// Throws instead of returning null, which lets Read dereference the result directly.
const ILabel* LabelBasedParameterShifter::GetLabel() {
    const ILabel* label = input_->GetLabel();
    if (label == nullptr) throw SynthesizerException("LabelBasedParameterShifter::GetLabel() Label is nullptr.");
    return label;
}

bool LabelBasedParameterShifter::Open() {
    if (input_->Open()) return true;
    Close();
    return false;
}

double LabelBasedParameterShifter::ShiftAt(uint64_t frame, const ILabel& label) {
    const ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(frame);
    const uint64_t entry = record.phonemeIndex;
    const double shift = shiftOf_(label, entry);
    const int64_t p = record.frameInPhoneme;
    const int64_t length = record.phonemeLength;
    const int64_t f = static_cast<int64_t>(frame);
    const int64_t start = f - p;
    const int64_t next = start + length;
    // Away from both boundaries no blend is needed: in a phoneme of 20 frames, frames 4 to 15
    // return here.
    if (p >= kRampFrames && length > p + kRampFrames) return shift;

    double other = 0.0;
    double weight = 0.0;
    // A frame blends only with the neighbour on its nearer side; the exact middle counts towards
    // the later one. Between long phonemes meeting at frame 100, with shifts 0 and 0.2, the window
    // is 96 to 104: frame 98 gets 0.05 and frame 102 gets 0.15.
    if (2 * p < length) {
        if (entry == 0 || (other = shiftOf_(label, entry - 1)) == shift) return shift;
        const double before = start > 0 ? timing_->GetTimingInfo(static_cast<uint64_t>(start - 1)).phonemeLength : 0.0;
        const int64_t end = start + std::min<int64_t>(kRampFrames, length / 2);
        const int64_t begin = static_cast<int64_t>(std::floor(start - std::min<double>(kRampFrames, before / 2.0)));
        // An empty window would make the division below one by zero.
        if (end <= begin) return shift;
        weight = static_cast<double>(end - f) / static_cast<double>(end - begin);
    } else {
        if (entry + 1 >= label.GetSize() || (other = shiftOf_(label, entry + 1)) == shift) return shift;
        const int64_t after = timing_->GetTimingInfo(static_cast<uint64_t>(next)).phonemeLength;
        const int64_t end = next + std::min<int64_t>(kRampFrames, after / 2);
        const int64_t middle = start + length / 2;
        // Rounds as the other branch does: an earlier phoneme of 5 frames starts the window 3
        // frames before the boundary in both.
        const int64_t begin = next <= middle + kRampFrames ? middle : next - kRampFrames;
        if (end <= begin) return shift;
        weight = static_cast<double>(f - begin) / static_cast<double>(end - begin);
    }
    return (1.0 - weight) * shift + weight * other;
}

uint64_t LabelBasedParameterShifter::Read(uint64_t count, IParameters<double>& out) {
    if (column_ >= out.GetDimension()) {
        throw SynthesizerException("LabelBasedParameterShifter::Read() Dimension of parameters is wrong.");
    }
    // Taken before the read, which advances the position; ShiftAt needs absolute frames.
    const uint64_t start = input_->GetPosition();
    const uint64_t n = input_->Read(count, out);
    if (n == 0) return 0;
    const ILabel& label = *GetLabel();
    for (uint64_t i = 0; i < n; ++i) {
        double& value = out.GetVector(i)[column_];
        // The marker is recognised by exact comparison, so adding a shift would turn it into an
        // ordinary value.
        if (value == NoValue) continue;
        value += ShiftAt(start + i, label);
    }
    return n;
}

}  // namespace nwsinger2
