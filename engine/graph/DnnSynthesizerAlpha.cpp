#include <memory>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/ConstantParameterGenerator.h"
#include "engine/synthesizer/ParameterAdder.h"
#include "engine/synthesizer/ParameterNegativePositiveScaleChanger.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

StatusCode DnnSynthesizer::ConstructAlpha(const SynthesisConfiguration& configuration) {
    // The user's change of alpha lies in [-1, 1]: -1 reaches each emotion
    // code's lowest alpha, 0 its own and 1 its highest.
    Node* change = CreateConstantAlphaChange();
    Node* edited = CreateCacheReader(CreateFullCache(change, 1, 4, "ORIGINAL_ALPHA"), change, change);
    if (configuration.forcedFrameParameters) edited = CreateBoundedOverwriter(edited, "ALPHA", {-1.0}, {1.0});
    IParameterCache<double>* changes = CreateFullCache(edited, 1, 5, "ALPHA");

    const std::vector<int32_t> languages = GetVoiceLanguages();
    const uint64_t emotions = voice_->GetNumEmotionCodes();
    bool first = true;
    std::vector<Node*> interpolators;
    for (int32_t language : languages) {
        const DnnVoiceSettings& settings = voice_->GetLanguageSettings(language);
        if (settings.alpha.size() < emotions || settings.minAlpha.size() < emotions ||
            settings.maxAlpha.size() < emotions) {
            return StatusCode::LogicError;
        }
        std::vector<Node*> perCode;
        for (uint64_t s = 0; s < emotions; ++s) {
            // Only the first reader opens the change, so it is opened once.
            Node* reader =
                first ? CreateCacheReader(changes, edited, edited) : CreateCacheReader(changes, &labelHolder_, nullptr);
            first = false;
            Node* scaled = nullptr;
            if (reader != nullptr) {
                auto changer = std::make_unique<ParameterNegativePositiveScaleChanger>(reader);
                changer->SetScales(settings.alpha[s] - settings.minAlpha[s], settings.maxAlpha[s] - settings.alpha[s]);
                scaled = AdoptNode(std::move(changer));
            }
            auto constant = std::make_unique<ConstantParameterGenerator<double>>(&labelHolder_);
            constant->SetConstant({settings.alpha[s]});
            Node* alpha = AdoptNode(std::move(constant));
            if (scaled != nullptr) {
                auto adder = std::make_unique<ParameterAdder>();
                adder->PushBackGenerator(alpha);
                adder->PushBackGenerator(scaled);
                alpha = AdoptNode(std::move(adder));
            }
            perCode.push_back(alpha);
        }
        Node* interpolator = CreateInterpolator(acousticRatio_.get(), perCode);
        if (interpolator == nullptr) return StatusCode::LogicError;
        interpolators.push_back(interpolator);
    }
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    Node* shifted = CreateLanguageSelector(timing, languages, interpolators);
    if (shifted == nullptr) return StatusCode::LogicError;
    alphaCache_ = CreateFullCache(shifted, 1, 5, "SHIFTED_ALPHA");
    Node* reader = CreateCacheReader(alphaCache_, shifted, shifted);
    return RegisterParameter("SHIFTED_ALPHA", reader) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
