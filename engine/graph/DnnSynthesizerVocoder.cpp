/*
 * Builds the end of the graph, where excitation and mel-cepstrum become the output signal.
 * ConstructVocoder expects output_ to hold the excitation and MGC and SHIFTED_ALPHA to be
 * registered; it chooses a filter, puts the vocoder behind the excitation and makes it the new
 * output_. FinishOutput then wraps output_ step by step with fade-out, equalizer, loudness,
 * skipping and prefetching, each reading the one before.
 */
#include <limits>
#include <memory>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/PrefetchHorizon.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/vocoder/Equalizer.h"
#include "engine/vocoder/FadeOutMaker.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/TwoBandMlsaFilterAdapter.h"
#include "engine/vocoder/Vocoder.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// The two-band filter is made for one rate and frame only.
constexpr uint64_t kTwoBandSamplingFrequency = 48000;
constexpr uint64_t kTwoBandFramePeriod = 240;

}  // namespace

// A type given in the configuration overrides the voice's default.
uint32_t DnnSynthesizer::GetMlsaType(const SynthesisConfiguration& configuration) const {
    return configuration.mlsaType != MlsaType::NotGiven ? static_cast<uint32_t>(configuration.mlsaType)
                                                        : voice_->GetDefaultMlsaType();
}

StatusCode DnnSynthesizer::FinishOutput(const SynthesisConfiguration& configuration, uint64_t prefetchWidth,
                                        bool givenExcitation) {
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    // The fade-out needs the output timing, so without a timing generator it is left out and no
    // error is raised.
    if (configuration.fadeOutFrames != 0 && output_ != nullptr && timing != nullptr) {
        auto fade = std::make_unique<FadeOutMaker>(*output_, *timing);
        fade->SetFadeFrames(configuration.fadeOutFrames);
        output_ = AdoptNode(std::move(fade));
    }
    if (configuration.equalization && output_ != nullptr) output_ = AdoptNode(std::make_unique<Equalizer>(*output_));
    // A given excitation is filtered on the caller's demand, frame part by
    // frame part: nothing may read ahead of it.
    if (givenExcitation) return StatusCode::Success;

    // Each language's loudness, mixed over the emotions.
    output_ = CreateStyleChangers(
        output_, acousticRatio_.get(), ParameterChangerAccordingToStyle::kMultiply,
        [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.volume; }, 0,
        std::numeric_limits<uint64_t>::max());
    // At 48000 Hz with a frame period of 240, 0.5 seconds give 48000 × 0.5 / 240 = 100 frames. A
    // time of 0 gives 0 and so no prefetcher.
    const uint64_t horizon =
        FramesInSeconds(voice_->GetSamplingFrequency(), voice_->GetFramePeriod(), configuration.vocoderPrefetchingTime);
    if (horizon != 0) {
        // With prefetching, InsertGenerationSkipper is called on both sides of the prefetcher;
        // without it, only the call at the end is made.
        const StatusCode skipped = InsertGenerationSkipper(output_, configuration);
        if (skipped != StatusCode::Success) return skipped;
        output_ = CreatePrefetcher(output_, prefetchWidth, horizon, 6);
    }
    return InsertGenerationSkipper(output_, configuration);
}

StatusCode DnnSynthesizer::ConstructVocoder(const SynthesisConfiguration& configuration) {
    Node* mgc = FindParameter("MGC");
    if (mgc == nullptr) return StatusCode::LogicError;
    mgc = CreateBapTimeShifter(mgc);
    if (mgc == nullptr) return StatusCode::IoError;
    // The frame period is passed on as the vocoder's prefetch width, so 0 is refused before
    // anything is built on it.
    if (voice_->GetFramePeriod() == 0) return StatusCode::IoError;
    if (voice_->GetGamma() != 0) {
        // Only the plain MLSA filter (gamma 0) is made.
        Reset();
        return StatusCode::IoError;
    }
    const uint64_t dimension = GetFeatureDimension("MGC");
    // With a given excitation the plain filter is used even if the two-band type was chosen, so
    // the rate and frame checks do not apply there.
    if (GetMlsaType(configuration) == DnnVoice::kTwoBandMlsa && !configuration.useGivenExcitation) {
        if (voice_->GetSamplingFrequency() != kTwoBandSamplingFrequency ||
            voice_->GetFramePeriod() != kTwoBandFramePeriod) {
            return StatusCode::InvalidInputError;
        }
        vocoderFilter_ = std::make_unique<TwoBandMlsaFilterAdapter>(dimension);
    } else {
        auto filter = std::make_unique<MlsaFilter>(dimension);
        // An order of 0 means the voice gives none, and the filter keeps the one it was
        // constructed with.
        if (voice_->GetPadeOrder() != 0) filter->SetPadeOrder(voice_->GetPadeOrder());
        vocoderFilter_ = std::move(filter);
    }
    Node* alpha = FindParameter("SHIFTED_ALPHA");
    // The filter cannot run without its excitation or its all-pass constant.
    if (output_ == nullptr || alpha == nullptr) return StatusCode::LogicError;
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    // The vocoder takes the filter by reference, which is why vocoderFilter_ is a member; Reset
    // clears the graph before it drops the filter. The node must be made before output_ is
    // replaced, since output_ is still the excitation here.
    vocoder_ = AdoptNode(std::make_unique<Vocoder>(*vocoderFilter_, *output_, *mgc, *alpha, dimension, timing));
    output_ = vocoder_;
    return FinishOutput(configuration, voice_->GetFramePeriod(), configuration.useGivenExcitation);
}

}  // namespace nwsinger2
