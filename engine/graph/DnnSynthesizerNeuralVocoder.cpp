#include <memory>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/vocoder/BasicNeuralVocoder.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/NeuralVocoderModel.h"

namespace nwsinger2 {

StatusCode DnnSynthesizer::ConstructNeuralVocoder(const SynthesisConfiguration& configuration) {
    if (GetMlsaType(configuration) == DnnVoice::kTwoBandMlsa) return StatusCode::InvalidInputError;
    if (neuralVocoder_ == nullptr) return StatusCode::IoError;
    const uint64_t latentWidth = GetFeatureDimension("LAT");
    Node* pitch = FindParameter("LF0_WITH_VIBRATO");
    if (!graph_.HasParameter("LF0_WITH_VIBRATO")) pitch = FindParameter("LF0");
    Node* lf0 = AttachVocoderGlobalParameterChanger(pitch, "LF0");
    Node* continuous = AttachVocoderGlobalParameterChanger(FindParameter("CONTINUOUS_LF0"), "LF0");
    Node* mgc = FindParameter("MGC");
    Node* bap = FindParameter("BAP");
    Node* alpha = FindParameter("SHIFTED_ALPHA");
    // The vocoder reads every one of these in each frame.
    if (lf0 == nullptr || continuous == nullptr || mgc == nullptr || bap == nullptr || alpha == nullptr) {
        return StatusCode::LogicError;
    }
    NeuralVocoderModel& model = neuralVocoder_->GetModel();
    auto vocoder =
        std::make_unique<BasicNeuralVocoder>(model, *lf0, *continuous, *mgc, *bap, *alpha, FindParameter("LAT"),
                                             GetFeatureDimension("MGC"), GetBapDimension(), latentWidth);
    AddToReleaseStage(6, vocoder.get());
    output_ = AdoptNode(std::move(vocoder));
    const StatusCode code = FinishOutput(configuration, model.GetFramePeriod(), false);
    // The network runs one segment at a time under the model's lock, so a
    // worker can only take the whole render over from a blocking reader.
    if (code == StatusCode::Success && lastPrefetcher_ != nullptr) lastPrefetcher_->SetAheadOfBlockingReads(false);
    return code;
}

}  // namespace nwsinger2
