/*
 * Passes the rendering calls on to one SingerSynthesizer and turns its StatusCode answers into
 * integer results. Initialize gives it the voice, SetAnalyzedScore the labels to sing, and
 * Synthesize renders them as the condition asks. MakeLabel may come before SetAnalyzedScore: it
 * leaves finished labels in the analysed score, and SetAnalyzedScore takes them out again. The
 * parameter calls first split the public kind into a category and an id; the category picks the
 * synthesizer method and the id goes along as its argument.
 */
#include "engine/api/NWSinger.h"

#include <utility>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWNeuralVoice.h"
#include "engine/api/NWParameterChange.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/NWSynthConditionImpl.h"
#include "engine/controller/LabelMadeAhead.h"
#include "engine/controller/ParameterCategory.h"
#include "engine/controller/SingerOptions.h"
#include "engine/controller/SingerSynthesizer.h"
#include "engine/core/Configuration.h"
#include "engine/core/ResultLadders.h"
#include "engine/synthesizer/DurationListChange.h"
#include "engine/voice/NeuralVoice.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kAlphaId = 3;
constexpr uint32_t kVibratoAmplitudeId = 6;
constexpr uint32_t kVibratoFrequencyId = 7;
constexpr uint32_t kHuskyId = 13;
constexpr uint32_t kTuneId = 14;
// Goes to SetVocoderParameter, while the ids above go to the global parameter calls; keep the two
// groups apart.
constexpr uint32_t kVocoderLogF0ShiftId = 5;
// GetParameter compares with this exactly, so a caller has to pass this very number: -1e9 counts
// as a real bound.
constexpr double kOpenBound = -1e10;
const int kUnknownKind = ToResultCode(StatusCode::InvalidInputError);

}  // namespace

NWSinger::NWSinger() : synthesizer_(std::make_unique<SingerSynthesizer>()) {}

// Defaulted here rather than in the header, because deleting the SingerSynthesizer needs its
// complete type.
NWSinger::~NWSinger() = default;

int NWSinger::Initialize(NWNeuralVoice* voice, const SingerOptions* choices) {
    // Tested ahead of the ladder because the body below dereferences the voice.
    if (voice == nullptr) return ToResultCode(StatusCode::InvalidInputError);
    return RunWithFullLadder([&] {
        Configuration options;
        MakeSingerSynthesisOptions(choices, options);
        NeuralVoice& engineVoice = voice->GetVoice();
        // Read from the voice itself, so the label kind given to the synthesizer cannot disagree
        // with the voice.
        const auto labelKind = static_cast<uint32_t>(engineVoice.GetLabelType());
        return ToResultCode(synthesizer_->Initialize(engineVoice, labelKind, options));
    });
}

int NWSinger::Finalize() {
    return ToResultCode(synthesizer_->Finalize());
}

int NWSinger::SetAnalyzedScore(NWAnalyzedScore& score) {
    const NWAnalyzedScore& analysed = score;
    // Moving the pointer out empties the slot in the score, whatever the synthesizer answers
    // afterwards. Labels made ahead therefore serve one call; a second call with the same score
    // finds null and takes the branch where the synthesizer makes them itself.
    std::unique_ptr<LabelMadeAhead> ahead = std::move(score.GetLabelMadeAhead());
    if (ahead == nullptr) return ToResultCode(synthesizer_->SetAnalyzedScore(analysed.GetAnalyzedScore()));
    return ToResultCode(synthesizer_->SetAnalyzedScore(analysed.GetAnalyzedScore(), std::move(*ahead)));
}

int NWSinger::MakeLabel(NWAnalyzedScore& score) {
    // Drops the labels of an earlier call first. If the making fails or throws, the slot stays
    // empty and SetAnalyzedScore makes the labels anew instead of setting old ones.
    score.GetLabelMadeAhead().reset();
    auto ahead = std::make_unique<LabelMadeAhead>();
    const NWAnalyzedScore& analysed = score;
    const StatusCode made = synthesizer_->MakeLabelAhead(analysed.GetAnalyzedScore(), *ahead);
    // The labels are built in a local object and reach the score only after success, so half-made
    // ones are never stored.
    if (made != StatusCode::Success) return ToResultCode(made);
    score.GetLabelMadeAhead() = std::move(ahead);
    return 0;
}

int NWSinger::SetSamplingFrequency(uint64_t hz) {
    return ToResultCode(synthesizer_->SetSamplingFrequency(hz));
}

int NWSinger::Synthesize(NWSynthCondition& condition, bool async) {
    return RunWithFullLadder(
        [&] { return ToResultCode(synthesizer_->Synthesize(condition.GetImpl().GetCondition(), async)); });
}

int NWSinger::Stop() {
    return ToResultCode(synthesizer_->Stop());
}

int NWSinger::SetGlobalAlpha(double value) {
    return ToResultCode(synthesizer_->SetGlobalParameter(kAlphaId, value));
}

int NWSinger::SetGlobalHusky(double value) {
    return ToResultCode(synthesizer_->SetGlobalParameter(kHuskyId, value));
}

int NWSinger::SetGlobalTune(double value) {
    return ToResultCode(synthesizer_->SetGlobalParameter(kTuneId, value));
}

int NWSinger::SetGlobalVibratoAmplitude(double value) {
    return ToResultCode(synthesizer_->SetGlobalParameter(kVibratoAmplitudeId, value));
}

int NWSinger::SetGlobalVibratoFrequency(double value) {
    return ToResultCode(synthesizer_->SetGlobalParameter(kVibratoFrequencyId, value));
}

// Uses the same id as SetGlobalAlpha, as each of the unset calls does with its setter; a changed
// constant moves both.
void NWSinger::UnsetGlobalAlpha() {
    synthesizer_->UnsetGlobalParameter(kAlphaId);
}

void NWSinger::UnsetGlobalHusky() {
    synthesizer_->UnsetGlobalParameter(kHuskyId);
}

void NWSinger::UnsetGlobalTune() {
    synthesizer_->UnsetGlobalParameter(kTuneId);
}

void NWSinger::UnsetGlobalVibratoAmplitude() {
    synthesizer_->UnsetGlobalParameter(kVibratoAmplitudeId);
}

void NWSinger::UnsetGlobalVibratoFrequency() {
    synthesizer_->UnsetGlobalParameter(kVibratoFrequencyId);
}

int NWSinger::SetVocoderLogF0Shift(double value) {
    return ToResultCode(synthesizer_->SetVocoderParameter(kVocoderLogF0ShiftId, value));
}

int NWSinger::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool style) {
    return ToResultCode(synthesizer_->SetGlobalInterpolationRatio(ratios, style));
}

int NWSinger::GetGlobalInterpolationRatio(std::vector<double>& out, bool style) {
    return ToResultCode(synthesizer_->GetGlobalInterpolationRatio(out, style));
}

int NWSinger::SetParameter(uint64_t kind, const std::vector<double>& values) {
    const ParameterCategory parameter = GetParameterCategory(kind);
    switch (parameter.category) {
        case 1: return ToResultCode(synthesizer_->SetParameterCategory1(parameter.id, values));
        case 2: return ToResultCode(synthesizer_->SetParameterCategory2(parameter.id, values));
        case 3: return ToResultCode(synthesizer_->SetParameterCategory3(parameter.id, values));
        // Reached when the kind maps to none of the three categories; the synthesizer is not
        // called.
        default: return kUnknownKind;
    }
}

int NWSinger::GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool flag) {
    const ParameterCategory parameter = GetParameterCategory(kind);
    // Handled first because this category alone takes a time range and the flag; for the other two
    // the flag is ignored.
    if (parameter.category == 3)
        return ToResultCode(synthesizer_->GetParameterCategory3(parameter.id, out, begin, end, flag));
    // Refuses bounds that could not be honoured rather than dropping them. A category 1 kind with
    // begin 0.0 and an open end gives kUnknownKind, the same code as an unknown kind.
    if (parameter.category == 0 || begin != kOpenBound || end != kOpenBound) return kUnknownKind;
    return ToResultCode(parameter.category == 1 ? synthesizer_->GetParameterCategory1(parameter.id, out)
                                                : synthesizer_->GetParameterCategory2(parameter.id, out));
}

int NWSinger::GetParameterChange(uint64_t kind, std::vector<double>& out, NWParameterChange& change) {
    // Cleared before anything can return, so no span from an earlier call survives an error or a
    // category 1 read, where out holds the whole list.
    change = {};
    const ParameterCategory parameter = GetParameterCategory(kind);
    if (parameter.category == 1) return ToResultCode(synthesizer_->GetParameterCategory1(parameter.id, out));
    // Category 3 ends here as well as unknown kinds.
    if (parameter.category != 2) return kUnknownKind;
    DurationListChange durations;
    const int code = ToResultCode(synthesizer_->GetParameterCategory2Change(parameter.id, durations, out));
    // Copied only on success. The four values go in by position, so their order must follow that
    // of NWParameterChange.
    if (code == 0) change = {durations.known, durations.first, durations.before, durations.after};
    return code;
}

int NWSinger::UnsetParameter(uint64_t kind) {
    const ParameterCategory parameter = GetParameterCategory(kind);
    switch (parameter.category) {
        case 1: return ToResultCode(synthesizer_->UnsetParameterCategory1(parameter.id));
        case 2: return ToResultCode(synthesizer_->UnsetParameterCategory2(parameter.id));
        case 3: return ToResultCode(synthesizer_->UnsetParameterCategory3(parameter.id));
        default: return kUnknownKind;
    }
}

}  // namespace nwsinger2
