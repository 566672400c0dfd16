/*
 * Builds one mixing node per voice language and leaves a language selector over them in selector.
 * For a language, a node is made per emotion code from that code's value and its distances to the
 * lowest and highest value, and an interpolator weighs these nodes by acousticRatio_. An early
 * error return leaves selector null.
 */
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

StatusCode DnnSynthesizer::CreateEmotionMix(IParameterCache<double>* cache, const EmotionCodeRange& range,
                                            const std::function<Node*()>& createFirstReader,
                                            const EmotionCodeNodeFactory& createCode, Node*& selector) {
    selector = nullptr;
    const std::vector<int32_t> languages = GetVoiceLanguages();
    const uint64_t emotions = voice_->GetNumEmotionCodes();
    bool first = true;
    std::vector<Node*> interpolators;
    for (int32_t language : languages) {
        const DnnVoiceSettings& settings = voice_->GetLanguageSettings(language);
        const DnnVoiceSettings::Vector& values = settings.*range.value;
        const DnnVoiceSettings::Vector& lowest = settings.*range.lowest;
        const DnnVoiceSettings::Vector& highest = settings.*range.highest;
        // Checked before the loop indexes the three vectors. Longer vectors pass, and their
        // surplus entries are ignored.
        if (values.size() < emotions || lowest.size() < emotions || highest.size() < emotions) {
            return StatusCode::LogicError;
        }
        std::vector<Node*> perCode;
        for (uint64_t s = 0; s < emotions; ++s) {
            // createFirstReader runs at most once, for the first code of the first language.
            Node* reader = first ? createFirstReader() : CreateCacheReader(cache, &labelHolder_, nullptr);
            first = false;
            // The last two arguments are distances, not limits: value 5 with lowest 2 and highest
            // 9 gives 3 and 4.
            perCode.push_back(createCode(reader, values[s], values[s] - lowest[s], highest[s] - values[s]));
        }
        Node* interpolator = CreateInterpolator(acousticRatio_.get(), perCode);
        if (interpolator == nullptr) return StatusCode::LogicError;
        interpolators.push_back(interpolator);
    }
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    selector = CreateLanguageSelector(timing, languages, interpolators);
    return StatusCode::Success;
}

}  // namespace nwsinger2
