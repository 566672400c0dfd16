/*
 * Sets up the interpolation ratios and builds the timing generator that later graph steps take
 * their timing from. A voice with a DURNN model gets a DnnTimingGenerator; any other needs HMM
 * voices and gets an HmmTimingGenerator. The generator reads the ratio objects through pointers,
 * so these are made before it and must outlive it. It is kept in a local until each setting has
 * been accepted, so timingGenerator_ stays null after a failure.
 */
#include <memory>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/timing/DnnTimingGenerator.h"
#include "engine/timing/HmmTimingGenerator.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/HmmVoiceSetManager.h"

namespace nwsinger2 {

namespace {

// The first of count codes fully weighted; none for no codes.
std::vector<double> FirstCodeOnly(uint64_t count) {
    std::vector<double> ratios(count, 0.0);
    if (count != 0) ratios.front() = 1.0;
    return ratios;
}

}  // namespace

StatusCode DnnSynthesizer::ConstructTimingGenerator(const SynthesisConfiguration& configuration) {
    // A voice always has one emotion code at least; a voice without any
    // settings keeps the single ratio 1.
    if (!voice_->GetAllSettings().empty()) {
        // Three codes start as {1, 0, 0}. A count of 0 leaves the ratio untouched, so it is not
        // replaced by an empty list.
        if (voice_->GetNumStyleCodes() != 0) styleRatio_.SetRatios(FirstCodeOnly(voice_->GetNumStyleCodes()));
        if (voice_->GetNumEmotionCodes() != 0) emotionRatio_.SetRatios(FirstCodeOnly(voice_->GetNumEmotionCodes()));
    }
    realtimeSpeedControl_ = configuration.realtimeSpeedControl;
    // The index of the last state: 5 states give 4. No states give 0, since the unsigned
    // subtraction would wrap.
    lastStateIndex_ = voice_->GetNumStates() == 0 ? 0 : voice_->GetNumStates() - 1;
    // A generator left from before would keep reading the ratios replaced here.
    timingGenerator_.reset();
    durationRatio_.reset();
    timingRatio_ = std::make_unique<InterpolationRatio>(&emotionRatio_, &pdfSequence_);

    std::unique_ptr<IDualTimingGenerator> generator;
    if (voice_->GetModuleManager().GetModel(DnnModuleKind::DURNN, 0) != nullptr) {
        generator =
            std::make_unique<DnnTimingGenerator>(voice_, analyzer_, &labelHolder_, timingRatio_.get(), &styleRatio_);
        if (generator->Construct(configuration) != StatusCode::Success) return StatusCode::InvalidInputError;
        if (!generator->SetExtensionType(static_cast<int32_t>(voice_->GetDurationExtensionType()))) {
            return StatusCode::InvalidInputError;
        }
    } else {
        if (hmmVoices_ == nullptr || hmmVoices_->GetModuleCount() == 0) return StatusCode::InvalidInputError;
        // Durations follow the emotion ratio through timingRatio_ unless the voice uses style for
        // them; then durationRatio_ is made over the style ratio and takes its place.
        IInterpolationRatio* ratio = timingRatio_.get();
        if (voice_->UsesStyleForDuration()) {
            durationRatio_ = std::make_unique<InterpolationRatio>(&styleRatio_, &pdfSequence_);
            ratio = durationRatio_.get();
        }
        // Held by its concrete type because the setters below are called on HmmTimingGenerator; it
        // becomes the common interface type only once they have succeeded.
        auto hmm = std::make_unique<HmmTimingGenerator>(hmmVoices_, analyzer_, &labelHolder_, ratio);
        if (hmm->Construct(configuration) != StatusCode::Success) return StatusCode::InvalidInputError;
        // An empty gap list and a reproducibility of 1 are not passed on at all, while the speed
        // ratios are set in every case.
        if (!voice_->GetBasicTimingGaps().empty() && !hmm->SetBasicTimingGaps(voice_->GetBasicTimingGaps())) {
            return StatusCode::InvalidInputError;
        }
        if (voice_->GetTimingReproducibility() != 1.0 &&
            !hmm->SetTimingReproducibility(voice_->GetTimingReproducibility())) {
            return StatusCode::InvalidInputError;
        }
        if (!hmm->SetSpeedRatioList(voice_->GetSpeedRatios())) return StatusCode::InvalidInputError;
        generator = std::move(hmm);
    }
    timingGenerator_ = std::move(generator);
    return StatusCode::Success;
}

}  // namespace nwsinger2
