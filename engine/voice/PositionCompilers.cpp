/*
 * Computes one number per frame from a timing record, with type_ choosing which position or
 * duration is measured. Most rows produce a raw value that is clipped to the clip range and then
 * scaled linearly so that min_ to max_ becomes 0 to 1. The cosine shape and state index rows
 * bypass both steps and derive their result from parameter_. A return of false means that the
 * question has no value for this frame, and the output is then left unset.
 */
#include "engine/voice/PositionCompilers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace nwsinger2 {

namespace {

// State numbers count from 2 for the first state.
constexpr uint32_t kFirstStateNumber = 2;
constexpr double kPercent = 100.0;
constexpr double kMiddlePercent = 50.0;
constexpr double kHalf = 0.5;
constexpr double kPi = 3.14159265358979323846;

// The enumerators follow the order of kRowNames, so a new row has to be inserted at the same place
// in both. The assertions below check only the table's length and two of the positions.
enum Row : uint8_t {
    kStateForward,
    kStateBackward,
    kFrameInStateForward,
    kFrameInStateBackward,
    kFrameInPhonemeForward,
    kFrameInPhonemeBackward,
    kPhoneDuration,
    kPercentForward,
    kPercentBackward,
    kCosineShape,
    kStateIndex,
    kLogFrameForward,
    kLogFrameBackward,
    kLogPhonemeDuration,
    kToHalfForward,
    kToHalfBackward,
    kPhonemeDuration,
};

}  // namespace

// The two names that stop at an opening bracket belong to the rows that read parameter_.
const char* const ReservedQuestion::kRowNames[] = {
    "Pos_C-State_in_Phone(Fw)",
    "Pos_C-State_in_Phone(Bw)",
    "Pos_C-Frame_in_State(Fw)",
    "Pos_C-Frame_in_State(Bw)",
    "Pos_C-Frame_in_Phone(Fw)",
    "Pos_C-Frame_in_Phone(Bw)",
    "Phone_Duration",
    "Pos_Percent_C-Frame_in_Phone(Fw)",
    "Pos_Percent_C-Frame_in_Phone(Bw)",
    "Pos_Cos_C-Frame_in_Phone(",
    "Idx_C-State_in_Phone(",
    "Log_Pos_C-Frame_in_Phone(Fw)",
    "Log_Pos_C-Frame_in_Phone(Bw)",
    "Log_Phone_Duration",
    "Pos_to_Half_C-Frame_in_Phone(Fw)",
    "Pos_to_Half_C-Frame_in_Phone(Bw)",
    "Phoneme_Duration",
};

static_assert(std::size(ReservedQuestion::kRowNames) == ReservedQuestion::kRowCount);
static_assert(kCosineShape == ReservedQuestion::kCosineShapeRow && kStateIndex == ReservedQuestion::kStateIndexRow);

ReservedQuestion::ReservedQuestion(uint8_t type, double min, double max, double clipMin, double clipMax,
                                   std::string parameter)
    : type_(type), min_(min), max_(max), clipMin_(clipMin), clipMax_(clipMax), parameter_(std::move(parameter)) {}

double ReservedQuestion::Clip(double value) const {
    if (value < clipMin_) value = clipMin_;
    if (value > clipMax_) value = clipMax_;
    return value;
}

double ReservedQuestion::Scale(double value) const {
    // Testing both ends first keeps the division away from an empty range: with min_ equal to max_
    // the result is a step from 0 to 1. For min_ 1 and max_ 5, a value of 2 gives 0.25.
    if (value <= min_) return 0.0;
    if (value >= max_) return 1.0;
    return (value - min_) / (max_ - min_);
}

// Differences are taken on the record's unsigned fields, as they are stored.
bool ReservedQuestion::Compute(const ITimingInfoGetter::TimingInfo& timing, double& out) const {
    // Rejecting empty lengths here also protects the division by phonemeLength in
    // ComputeCosineShape.
    if (timing.phonemeLength == 0 || timing.stateLength == 0) return false;
    const uint32_t s = timing.stateIndex;
    const uint32_t states = timing.stateCount;
    const uint32_t fs = timing.frameInState;
    const uint32_t stateFrames = timing.stateLength;
    const uint32_t fp = timing.frameInPhoneme;
    const uint32_t frames = timing.phonemeLength;
    double raw = 0.0;
    switch (type_) {
        case kStateForward: raw = s + kFirstStateNumber; break;
        // Mirrors the forward row: with 5 states, the first one is 2 forward and 6 backward, the
        // last one 6 and 2.
        case kStateBackward: raw = states - s + 1; break;
        case kFrameInStateForward: raw = fs + 1; break;
        case kFrameInStateBackward: raw = stateFrames - fs; break;
        case kFrameInPhonemeForward: raw = fp + 1; break;
        case kFrameInPhonemeBackward: raw = frames - fp; break;
        case kPhoneDuration:
        case kPhonemeDuration: raw = frames; break;
        // With 5 frames, frames 0, 1 and 4 give 0, 25 and 100. A single frame would divide zero by
        // zero, so it is placed in the middle.
        case kPercentForward: raw = frames == 1 ? kMiddlePercent : kPercent * fp / (frames - 1); break;
        case kPercentBackward: raw = frames == 1 ? kMiddlePercent : kPercent * (frames - fp - 1) / (frames - 1); break;
        case kCosineShape: return ComputeCosineShape(timing, out);
        case kStateIndex: return ComputeStateIndex(timing, out);
        case kLogFrameForward: raw = std::log(static_cast<double>(fp + 1)); break;
        case kLogFrameBackward: raw = std::log(static_cast<double>(frames - fp)); break;
        case kLogPhonemeDuration: raw = std::log(static_cast<double>(frames)); break;
        // The cap at half the length comes after clipping, so it can go below clipMin_: in a
        // phoneme of 4 frames the value never exceeds 2.
        case kToHalfForward: out = Scale(std::min(Clip(fp + 1), frames * kHalf)); return true;
        case kToHalfBackward: out = Scale(std::min(Clip(frames - fp), frames * kHalf)); return true;
        default: return false;
    }
    out = Scale(Clip(raw));
    return true;
}

// The bits draw a 0/1 shape over the phoneme, sampled at evenly spaced
// points, with half-cosine steps between neighbours that differ. A single
// bit is a flat shape.
bool ReservedQuestion::ComputeCosineShape(const ITimingInfoGetter::TimingInfo& timing, double& out) const {
    if (parameter_.empty()) return false;
    for (char bit : parameter_) {
        if (bit != '0' && bit != '1') return false;
    }
    const uint64_t last = parameter_.size() - 1;
    // For "010" over 4 frames, last is 2, so frame 1 gives g = 0.5, halfway up the first step, and
    // the result is 0.5. Frame 2 gives g = 1 and the result 1, and frame 3 falls back to 0.5.
    const double g = static_cast<double>(last) * timing.frameInPhoneme / timing.phonemeLength;
    // Limiting h, and h + 1 below, to the last bit keeps both lookups inside the string.
    const auto h = std::min<uint64_t>(static_cast<uint64_t>(g), last);
    const double t = g - static_cast<double>(h);
    const char from = parameter_[h];
    const char to = parameter_[std::min<uint64_t>(h + 1, last)];
    if (from == to) {
        out = from == '1' ? 1.0 : 0.0;
    } else if (from == '0') {
        out = (1.0 - std::cos(kPi * t)) / 2.0;
    } else {
        out = (1.0 + std::cos(kPi * t)) / 2.0;
    }
    return true;
}

bool ReservedQuestion::ComputeStateIndex(const ITimingInfoGetter::TimingInfo& timing, double& out) const {
    // Text that does not start with a number makes std::stoul throw, and the exception reaches the
    // caller of Compute.
    const unsigned long number = std::stoul(parameter_);
    // With 5 states the numbers 2 to 6 are valid, and others give false instead of 0. The sum is
    // taken in 64 bits so that a huge state count cannot wrap.
    if (number < kFirstStateNumber || number >= uint64_t{timing.stateCount} + kFirstStateNumber) return false;
    out = number == timing.stateIndex + kFirstStateNumber ? 1.0 : 0.0;
    return true;
}

}  // namespace nwsinger2
