/*
 * Holds the edits that apply to the whole song: speed, timing, emotion and style ratios, and
 * constant changes to single parameters. The setters share one order: stop generation, release the
 * stages that depend on the value, then store it. Except for the ratios, an unchanged value
 * returns early and keeps what was generated. How much is released depends on the edit, from stage
 * 1 for ratios to stage 6 for the vocoder's pitch.
 */
#include "engine/core/SynthesizerException.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/SynthesizerParameterTypes.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// A global change releases from stage 4, a vocoder change only from stage 6, so the latter keeps
// stages 4 and 5.
constexpr uint32_t kGlobalChangeStage = 4;
constexpr uint32_t kVocoderChangeStage = 6;

IDualTimingGenerator& RequireTiming(IDualTimingGenerator* generator, const char* what) {
    if (generator == nullptr) throw SynthesizerException(what);
    return *generator;
}

}  // namespace

void DnnSynthesizer::SetSpeedRatio(double ratio) {
    // The getter throws when there is no timing generator, so the dereference at the end is
    // reached only with one. SetTimingTune relies on its own getter in the same way.
    if (ratio == GetSpeedRatio()) return;
    StopGeneration();
    ReleaseFromStage2();
    timingGenerator_->SetSpeedRatio(ratio);
}

double DnnSynthesizer::GetSpeedRatio() {
    return RequireTiming(timingGenerator_.get(), "DnnSynthesizer::GetSpeedRatio() Not constructed.").GetSpeedRatio();
}

void DnnSynthesizer::SetTimingTune(double tune) {
    if (tune == GetTimingTune()) return;
    StopGeneration();
    ReleaseFromStage2();
    timingGenerator_->SetTimingTune(tune);
}

double DnnSynthesizer::GetTimingTune() {
    return RequireTiming(timingGenerator_.get(), "DnnSynthesizer::GetTimingTune() Not constructed.").GetTimingTune();
}

bool DnnSynthesizer::SetEmotionInterpolationRatios(const std::vector<double>& ratios) {
    return SetGlobalInterpolationRatios(emotionRatio_, voice_->GetNumEmotionCodes(), ratios);
}

bool DnnSynthesizer::SetStyleInterpolationRatios(const std::vector<double>& ratios) {
    return SetGlobalInterpolationRatios(styleRatio_, voice_->GetNumStyleCodes(), ratios);
}

// Fewer ratios than codes are padded with 0; ratios that sum to 0 mix every
// code evenly. The stage is released even for the same ratios.
bool DnnSynthesizer::SetGlobalInterpolationRatios(GlobalInterpolationRatio& ratio, uint64_t codeCount,
                                                  const std::vector<double>& ratios) {
    // Surplus ratios are refused rather than cut off, and nothing has been stopped or released at
    // this point.
    if (voice_->GetSamplingFrequency() == 0 || ratios.size() > codeCount) return false;
    std::vector<double> values = ratios;
    double sum = 0.0;
    for (const double value : values) sum += value;
    // With 3 codes, {2} becomes {2, 0, 0}; the sum is not scaled to 1. With 4 codes, an empty list
    // gives 0.25 for each, and so does {1, -1}, whose sum is also 0.
    if (values.size() < codeCount || sum == 0.0) {
        values.resize(codeCount, 0.0);
        if (sum == 0.0 && codeCount != 0) values.assign(codeCount, 1.0 / static_cast<double>(codeCount));
    }
    StopGeneration();
    ReleaseFromStage1();
    ratio.SetRatios(values);
    return true;
}

// Finds the changer set by the stream's name and the value inside it by the stream's column. False
// means that the type or its set is unknown; setting the present value again is a success.
bool DnnSynthesizer::SetGlobalChange(std::map<std::string, ParameterChangerSet<double>>& sets, uint32_t type,
                                     double value, uint32_t releaseStage) {
    const synthesizer_parameter::EditedStream* stream = synthesizer_parameter::FindEditedStream(type);
    if (stream == nullptr) return false;
    const auto set = sets.find(stream->name);
    if (set == sets.end()) return false;
    if (set->second.GetChange(stream->column) != value) {
        StopGeneration();
        ReleaseStagesFrom(releaseStage);
        set->second.SetChange(stream->column, value);
    }
    return true;
}

// Returns 0.0 for an unknown type or a missing set too, so the result alone does not tell these
// from a change of 0.
double DnnSynthesizer::GetGlobalChange(std::map<std::string, ParameterChangerSet<double>>& sets, uint32_t type) {
    const synthesizer_parameter::EditedStream* stream = synthesizer_parameter::FindEditedStream(type);
    if (stream == nullptr) return 0.0;
    const auto set = sets.find(stream->name);
    return set != sets.end() ? set->second.GetChange(stream->column) : 0.0;
}

bool DnnSynthesizer::SetGlobalParameter(uint32_t type, double value) {
    return SetGlobalChange(graph_.GlobalChangers(), type, value, kGlobalChangeStage);
}

double DnnSynthesizer::GetGlobalParameter(uint32_t type) {
    return GetGlobalChange(graph_.GlobalChangers(), type);
}

void DnnSynthesizer::UnsetGlobalParameter(uint32_t type) {
    // Unsetting is the same as setting a change of 0, so it releases stages only if the change was
    // not 0 already.
    SetGlobalParameter(type, 0.0);
}

bool DnnSynthesizer::SetVocoderGlobalParameter(uint32_t type, double value) {
    if (type != synthesizer_parameter::kLogF0) return false;
    return SetGlobalChange(graph_.VocoderGlobalChangers(), type, value, kVocoderChangeStage);
}

double DnnSynthesizer::GetVocoderGlobalParameter(uint32_t type) {
    return type == synthesizer_parameter::kLogF0 ? GetGlobalChange(graph_.VocoderGlobalChangers(), type) : 0.0;
}

}  // namespace nwsinger2
