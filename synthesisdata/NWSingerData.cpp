/*
 * Holds one track's score, global values, emotion weights and curves behind a private
 * implementation object. Setters store what they get without checking ranges, and getters hand
 * back copies, apart from GetScore, which gives a reference into the held data. Curve access goes
 * through one mapping from parameter type to array slot, so reading and writing accept the same
 * types. CopyTo transfers the whole state to another object.
 */
#include "synthesisdata/NWSingerData.h"

#include <array>

#include "engine/api/NWScore.h"

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

// Curves are kept for the types 0-10 and 12; type 12 uses slot 11.
constexpr size_t kCurveCount = 12;

// Types 0 to 10 are their own slot. Type 12 goes to slot 11, while type 11 itself is refused,
// although a slot of that number exists. On refusal slot is left as it was.
bool CurveSlot(uint64_t type, size_t& slot) {
    if (type <= NWSingerData::kVibratoFrequencyParameter) {
        slot = static_cast<size_t>(type);
        return true;
    }
    if (type == NWSingerData::kHuskyParameter) {
        slot = kCurveCount - 1;
        return true;
    }
    return false;
}

}  // namespace

class NWSingerDataImpl {
public:
    nwsinger2::NWScore score;
    std::vector<double> emotionWeights;
    // A global stays at this marker until its setter is called; setting the marker again makes the
    // value count as not given.
    double alpha = kUnsetValue;
    double vibratoAmplitude = kUnsetValue;
    double vibratoFrequency = kUnsetValue;
    double husky = kUnsetValue;
    double tune = kUnsetValue;
    double pitchShift = kUnsetValue;
    std::array<std::vector<double>, kCurveCount> curves;
};

NWSingerData::NWSingerData() : impl_(std::make_unique<NWSingerDataImpl>()) {}

// Defined here because unique_ptr needs the complete NWSingerDataImpl to delete it, and the header
// only declares that class.
NWSingerData::~NWSingerData() = default;

nwsinger2::NWScore& NWSingerData::GetScore() {
    return impl_->score;
}

const nwsinger2::NWScore& NWSingerData::GetScore() const {
    return impl_->score;
}

uint64_t NWSingerData::SetScore(const nwsinger2::NWScore& score) {
    // GetScore hands out the held score, so a caller can pass it back in. Without this test, Clear
    // would empty the source before the copy.
    if (&score == &impl_->score) return kSynthesisDataSuccess;
    // The old score goes before the copy starts, so it is lost even when the copy reports a
    // failure.
    impl_->score.Clear();
    return static_cast<uint64_t>(score.CopyTo(impl_->score));
}

uint64_t NWSingerData::SetAlpha(double value) {
    impl_->alpha = value;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::SetVibratoAmplitude(double value) {
    impl_->vibratoAmplitude = value;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::SetVibratoFrequency(double value) {
    impl_->vibratoFrequency = value;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::SetHusky(double value) {
    impl_->husky = value;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::SetTune(double value) {
    impl_->tune = value;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::SetPitchShift(double value) {
    impl_->pitchShift = value;
    return kSynthesisDataSuccess;
}

double NWSingerData::GetAlpha() const {
    return impl_->alpha;
}

double NWSingerData::GetVibratoAmplitude() const {
    return impl_->vibratoAmplitude;
}

double NWSingerData::GetVibratoFrequency() const {
    return impl_->vibratoFrequency;
}

double NWSingerData::GetHusky() const {
    return impl_->husky;
}

double NWSingerData::GetTune() const {
    return impl_->tune;
}

double NWSingerData::GetPitchShift() const {
    return impl_->pitchShift;
}

uint64_t NWSingerData::SetEmotion(const std::vector<double>& weights) {
    impl_->emotionWeights = weights;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::GetEmotion(std::vector<double>& weights) const {
    weights = impl_->emotionWeights;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::SetParameter(uint64_t type, const std::vector<double>& curve) {
    size_t slot = 0;
    if (!CurveSlot(type, slot)) return kSynthesisDataFailed;
    // Any length is stored, and an empty curve replaces an earlier one.
    impl_->curves[slot] = curve;
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::GetParameter(uint64_t type, std::vector<double>& curve) const {
    size_t slot = 0;
    // On refusal the caller's curve keeps its earlier content.
    if (!CurveSlot(type, slot)) return kSynthesisDataFailed;
    curve = impl_->curves[slot];
    return kSynthesisDataSuccess;
}

uint64_t NWSingerData::CopyTo(NWSingerData& destination) const {
    // Copying onto itself would clear the score before reading it.
    if (&destination == this) return kSynthesisDataSuccess;
    NWSingerDataImpl& target = *destination.impl_;
    // A refused score call cannot happen between two engine scores that
    // took the same calls; the rest is copied whatever the score said.
    target.score.Clear();
    impl_->score.CopyTo(target.score);
    target.emotionWeights = impl_->emotionWeights;
    // Globals are copied as they are, the unset marker included, so a value not given here ends up
    // not given in the destination.
    target.alpha = impl_->alpha;
    target.vibratoAmplitude = impl_->vibratoAmplitude;
    target.vibratoFrequency = impl_->vibratoFrequency;
    target.husky = impl_->husky;
    target.tune = impl_->tune;
    target.pitchShift = impl_->pitchShift;
    target.curves = impl_->curves;
    return kSynthesisDataSuccess;
}

}  // namespace nwsynthesisdata
