#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/DualTimingChains.h"
#include "engine/voice/HmmVoiceSetManager.h"

namespace nwsinger2 {

class HmmModel;
class IInterpolationRatio;
class InterpolationRatioConverter;
class LabelAnalyzer;
class LabelContextTransformer;

// The timing of a voice whose durations come from its HMM duration models:
// one phoneme-rate row per phoneme, mixed over the voices of a language and
// selected by each phoneme's language, cached, and decided by one timing
// chain (and a second one, free of the user's lengths, when the synthesizer
// stretches after generating).
class HmmTimingGenerator : public DualTimingChains {
public:
    // Nothing given is owned. The analyzer is not used by this generator.
    HmmTimingGenerator(const HmmVoiceSetManager* voices, const LabelAnalyzer* analyzer, ILabelHolder* labelSource,
                       IInterpolationRatio* ratio);
    ~HmmTimingGenerator() override;
    HmmTimingGenerator(const HmmTimingGenerator&) = delete;
    HmmTimingGenerator& operator=(const HmmTimingGenerator&) = delete;

    StatusCode Construct(const SynthesisConfiguration& configuration) override;

    bool SetBasicTimingGaps(const std::vector<std::string>& entries);
    bool SetTimingReproducibility(double reproducibility);
    bool SetSpeedRatioList(const std::vector<double>& list);

    bool HasPhonemeDurations() const { return phonemeCache_ != nullptr; }

private:
    enum class Model { StateDuration, PhonemeDuration, RealignmentCore, RealignmentShift };

    void Clear();
    IRandomAccessParameter<double>* AssembleStream(Model model, bool withModifiers,
                                                   const SynthesisConfiguration& configuration);
    IRandomAccessParameter<double>* MakeConverter(const HmmModel& model, int voiceType,
                                                  const SynthesisConfiguration& configuration);
    IRandomAccessParameter<double>* MakeInterpolator(const std::vector<IRandomAccessParameter<double>*>& entries,
                                                     const HmmVoiceSetManager::LanguageModule& module,
                                                     const SynthesisConfiguration& configuration);
    ExclusiveFullParameterCache<double>* MakeCache(IRandomAccessParameter<double>* stream, const HmmModel& model);
    template <typename T>
    T* Own(std::unique_ptr<T> node) {
        T* raw = node.get();
        nodes_.push_back(std::move(node));
        return raw;
    }

    const HmmVoiceSetManager* voices_;
    [[maybe_unused]] const LabelAnalyzer* analyzer_;
    int32_t labelKind_ = 0;
    IInterpolationRatio* ratio_;
    std::vector<std::unique_ptr<InterpolationRatioConverter>> ratioConverters_;
    std::vector<std::unique_ptr<LabelContextTransformer>> transformers_;
    std::vector<std::unique_ptr<IRandomAccessParameter<double>>> nodes_;
    std::vector<std::unique_ptr<ExclusiveFullParameterCache<double>>> caches_;
    ExclusiveFullParameterCache<double>* durationCache_ = nullptr;
    ExclusiveFullParameterCache<double>* phonemeCache_ = nullptr;
    bool stretchAfterGeneration_ = false;
};

}  // namespace nwsinger2
