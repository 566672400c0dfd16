/*
 * Builds the one-column alpha stream: a constant change, optionally overwritten per frame, is
 * mixed over the emotion codes and published as "SHIFTED_ALPHA". Three full caches split the
 * chain, so a release from stage 5 recomputes the edited change and the mix but keeps
 * "ORIGINAL_ALPHA", which goes with stage 4. The factories pass a null source on as null, so a
 * missing piece shows up in the checks at the end.
 */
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
    // Without this option no "ALPHA" overwriter exists, and the next cache reads the unedited
    // change.
    if (configuration.forcedFrameParameters) edited = CreateBoundedOverwriter(edited, "ALPHA", {-1.0}, {1.0});
    IParameterCache<double>* changes = CreateFullCache(edited, 1, 5, "ALPHA");

    Node* shifted = nullptr;
    const StatusCode mixed = CreateEmotionMix(
        changes, {&DnnVoiceSettings::alpha, &DnnVoiceSettings::minAlpha, &DnnVoiceSettings::maxAlpha},
        [&]() { return CreateCacheReader(changes, edited, edited); },
        [&](Node* reader, double value, double lowerScale, double upperScale) {
            Node* scaled = nullptr;
            if (reader != nullptr) {
                auto changer = std::make_unique<ParameterNegativePositiveScaleChanger>(reader);
                changer->SetScales(lowerScale, upperScale);
                scaled = AdoptNode(std::move(changer));
            }
            // With a value of 0.5, a lowest of 0.4 and a highest of 0.7, the scaled change adds
            // -0.1 at -1 and 0.2 at 1. Without a reader the constant stands alone.
            auto constant = std::make_unique<ConstantParameterGenerator<double>>(&labelHolder_);
            constant->SetConstant({value});
            Node* alpha = AdoptNode(std::move(constant));
            if (scaled != nullptr) {
                auto adder = std::make_unique<ParameterAdder>();
                adder->PushBackGenerator(alpha);
                adder->PushBackGenerator(scaled);
                alpha = AdoptNode(std::move(adder));
            }
            return alpha;
        },
        shifted);
    if (mixed != StatusCode::Success) return mixed;
    // The mix can report success and still leave no selector, so null needs its own check.
    if (shifted == nullptr) return StatusCode::LogicError;
    alphaCache_ = CreateFullCache(shifted, 1, 5, "SHIFTED_ALPHA");
    Node* reader = CreateCacheReader(alphaCache_, shifted, shifted);
    return RegisterParameter("SHIFTED_ALPHA", reader) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
