#include <algorithm>
#include <memory>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/PrefetchHorizon.h"
#include "engine/synthesizer/PositionController.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/ExcitationPrenet.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2 {

namespace {

// NEURAL_VOCODER_TYPE: a neural network refines the excitation.
constexpr uint8_t kExcitationPrenetType = 2;
// The shortest pass of the excitation's prefetcher with workers, in frames.
constexpr uint64_t kShortestExcitationPass = 100;

}  // namespace

StatusCode DnnSynthesizer::InsertGenerationSkipper(Node*& node, const SynthesisConfiguration& configuration) {
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    Node* skipper = CreateGenerationSkipper(node, timing, *analyzer_, configuration, 0.0);
    if (node != nullptr && skipper == nullptr) {
        // Patterns that cannot be parsed: the voice's are malformed data, the
        // option's a refused setting.
        return voice_->GetSkippingPatterns().empty() ? StatusCode::InvalidInputError : StatusCode::IoError;
    }
    node = skipper;
    return StatusCode::Success;
}

StatusCode DnnSynthesizer::ConstructExcitation(const SynthesisConfiguration& configuration) {
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    if (configuration.useGivenExcitation) {
        // The caller hands over the excitation frame by frame; the graph only
        // keeps the position.
        output_ = CreatePositionController(timing);
        return StatusCode::Success;
    }
    Node* lf0 = AttachVocoderGlobalParameterChanger(FindParameter("LF0_WITH_VIBRATO"), "LF0");
    Node* bap = CreateBapTimeShifter(FindParameter("BAP"));
    // The excitation cannot be made without either.
    if (lf0 == nullptr || bap == nullptr) return StatusCode::IoError;
    // With workers the pitch (vibrato and all) is made ahead on a worker of
    // its own, while the excitation of the frames before is shared out.
    const uint64_t excitationHorizon =
        FramesInSeconds(voice_->GetSamplingFrequency(), voice_->GetFramePeriod(), configuration.excitationPrefetchingTime);
    if (configuration.numThreads != 0 && excitationHorizon != 0) {
        lf0 = CreatePrefetcher(lf0, 1, std::max<uint64_t>(excitationHorizon, 2 * kShortestExcitationPass), 6);
    }
    auto excitation =
        std::make_unique<ExcitationGenerator>(*lf0, *bap, voice_->GetSamplingFrequency(), excitationType_, true,
                                              static_cast<int>(configuration.randomAlgorithm), GetBapDimension());
    excitation->SetExcitationWeights(voice_->GetVoicedExcitationPitchWeight(), voice_->GetVoicedExcitationNoiseWeight(),
                                     voice_->GetUnvoicedExcitationNoiseWeight());
    excitation->SetBapThresholds(voice_->GetBapThresholds());
    excitation->SetBapSigmoidGains(voice_->GetBapSigmoidGains());
    // The excitation is most of the vocoder's work: a long read is shared
    // with the workers.
    excitation->SetWorkers(&taskManager_, configuration.numThreads);
    // The vocoder takes a short excitation read inside the song as such; the
    // network refining the excitation does not.
    const bool refined = neuralVocoder_ != nullptr && neuralVocoder_->GetType() == kExcitationPrenetType;
    excitation->SetGivesUpWhenStopped(!refined);
    excitation_ = AdoptNode(std::move(excitation));
    output_ = excitation_;

    const uint64_t fs = voice_->GetSamplingFrequency();
    const uint64_t period = voice_->GetFramePeriod();
    if (neuralVocoder_ != nullptr && neuralVocoder_->GetType() == kExcitationPrenetType) {
        NeuralVocoderModel& model = neuralVocoder_->GetModel();
        uint64_t horizon = FramesInSeconds(fs, period, configuration.prenetInputPrefetchingTime);
        if (horizon != 0) horizon = std::max(horizon, model.GetSegmentLength());
        const StatusCode skipped = InsertGenerationSkipper(output_, configuration);
        if (skipped != StatusCode::Success) return skipped;
        output_ = CreatePrefetcher(output_, period, horizon, 6);
        auto prenet = std::make_unique<ExcitationPrenet>(model, *output_, FindParameter("LAT"), GetFeatureWidth("LAT"));
        AddToReleaseStage(6, prenet.get());
        output_ = AdoptNode(std::move(prenet));
    }

    uint64_t horizon = FramesInSeconds(fs, period, configuration.excitationPrefetchingTime);
    if (horizon != 0) {
        const DnnModel* cnn2 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN2, 0);
        horizon = std::max(horizon, cnn2 != nullptr ? cnn2->GetSegmentLength() / 2 : 0);
        const StatusCode skipped = InsertGenerationSkipper(output_, configuration);
        if (skipped != StatusCode::Success) return skipped;
        output_ = CreatePrefetcher(output_, period, horizon, 6);
        // Long passes, so that each split read gives the workers spans worth
        // the hand-off; a stopped pass gives up at once. Half the horizon
        // lets the next pass start while the vocoder takes this one.
        if (configuration.numThreads != 0 && lastPrefetcher_ != nullptr) {
            const uint64_t longest = std::max<uint64_t>(horizon / 2, kShortestExcitationPass);
            lastPrefetcher_->SetStepRange(std::min(longest, kShortestExcitationPass), longest);
        }
    }
    return StatusCode::Success;
}

StatusCode DnnSynthesizer::ConstructContinuousLf0() {
    // The model's log F0 without its voicing column, unvoiced gaps included.
    Node* reader = CreateCacheReader(lf0WithVuvCache_, &labelHolder_, nullptr);
    Node* continuous = CreateSlicer(reader, GetFeatureWidth("LF0"), 0, 1);
    return RegisterParameter("CONTINUOUS_LF0", continuous) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
