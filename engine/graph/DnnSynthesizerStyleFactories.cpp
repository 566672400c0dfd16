/*
 * Adds the steps that depend on the voice's settings: changes by style for each language, and the
 * skipping of generation by label patterns. CreateStyleChangers forks one source into a chain for
 * each language and joins the chains again in a language selector driven by the output timing.
 * CreateGenerationSkipper wraps a source only when patterns are given, and also enters the skipper
 * in labelReadKeepers_.
 */
#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/OpenGuard.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/GenerationSkipper.h"

namespace nwsinger2 {

DnnSynthesizer::Node* DnnSynthesizer::CreateStyleChangers(Node* source, IInterpolationRatio* ratio, int32_t mode,
                                                          const SettingsListAccessor& accessor, uint64_t begin,
                                                          uint64_t end) {
    if (source == nullptr) return nullptr;
    const std::vector<int32_t> languages = GetVoiceLanguages();
    std::vector<Node*> readers;
    for (size_t i = 0; i < languages.size(); ++i) {
        // Only the first language's chain opens and closes the shared source.
        Node* reader = i == 0 ? source : AdoptNode(std::make_unique<OpenGuard>(source));
        const std::vector<double>& values = accessor(voice_->GetLanguageSettings(languages[i]));
        // A language without values, a mode of kNone or an empty column range gets no changer, but
        // its reader is still pushed below. Readers and languages must stay the same length and
        // order, as the selector is given both lists.
        if (mode != ParameterChangerAccordingToStyle::kNone && !values.empty() && begin < end) {
            auto changer = std::make_unique<ParameterChangerAccordingToStyle>(reader, ratio);
            changer->SetParameters(mode, values, begin, end);
            reader = AdoptNode(std::move(changer));
        }
        readers.push_back(reader);
    }
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    return CreateLanguageSelector(timing, languages, readers);
}

DnnSynthesizer::Node* DnnSynthesizer::CreateGenerationSkipper(Node* source, ITimingInfoGetter* timing,
                                                              const LabelAnalyzer& analyzer,
                                                              const SynthesisConfiguration& options, double fill) {
    if (source == nullptr) return nullptr;
    // The voice's own patterns win over those of the configuration; the two are not merged. When
    // both are empty the source is returned unwrapped.
    const std::string& patterns =
        !voice_->GetSkippingPatterns().empty() ? voice_->GetSkippingPatterns() : options.generationSkippingPatterns;
    if (patterns.empty()) return source;
    auto skipper = std::make_unique<GenerationSkipper>(source, timing, analyzer, voice_->GetNumStates(), fill);
    if (!skipper->SetSkippingPatterns(patterns)) return nullptr;
    GenerationSkipper* adopted = AdoptNode(std::move(skipper));
    // The list holds a plain pointer to a node the graph owns, so it has to be cleared whenever
    // the graph is, as Reset does.
    labelReadKeepers_.push_back(adopted);
    return adopted;
}

}  // namespace nwsinger2
