#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synthesizer/Crossfader.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/DualTimingChains.h"
#include "engine/timing/RealignmentRowsNotice.h"
#include "engine/voice/DnnEngine.h"

namespace nwsinger2 {

class DnnVoice;
class DnnVoiceSettings;
class IInterpolationRatio;
class LabelAnalyzer;
class PositionController;

// The timing of a voice with a duration network: the network reads each
// phoneme's label features (and the voice's duration speaker, style and
// emotion codes) and gives the means and variances of the phoneme's states
// and of the whole phoneme. The rows are cached once and read by the output
// chain and, when the synthesizer stretches after generating, by a second
// chain free of the user's lengths.
class DnnTimingGenerator : public DualTimingChains {
public:
    // Nothing given is owned.
    DnnTimingGenerator(const DnnVoice* voice, const LabelAnalyzer* analyzer, ILabelHolder* labelSource,
                       IInterpolationRatio* ratio, IInterpolationRatio* styleRatio);
    ~DnnTimingGenerator() override;
    DnnTimingGenerator(const DnnTimingGenerator&) = delete;
    DnnTimingGenerator& operator=(const DnnTimingGenerator&) = delete;

    StatusCode Construct(const SynthesisConfiguration& configuration) override;
    // The duration network's rows of the segments before and after the change stay.
    void KeepGenerationOutside(uint64_t changedFrom, uint64_t changedTo) override;
    void KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) override;

    // The width of one model input row; 0 before Construct.
    uint64_t GetModelInputWidth() const { return inputWidth_; }
    // The rows the duration network reads (label features, then the codes);
    // null before Construct or without label features.
    IRandomAccessParameter<double>* GetModelInput() const { return modelInput_; }
    // The network's rows, one per phoneme, before they are cached; null
    // before Construct or without label features.
    IRandomAccessParameter<double>* GetModelOutput() const { return crossfader_; }

private:
    enum class CodeKind { Style, Emotion, Speaker };

    void Clear();
    IRandomAccessParameter<double>* MakeCodeStream(CodeKind kind, uint64_t width, PositionController* driver);
    IRandomAccessParameter<double>* MakeCodeNode(CodeKind kind, uint64_t width, const DnnVoiceSettings& settings,
                                                 PositionController* driver);
    IRandomAccessParameter<double>* Slice(uint64_t begin, uint64_t length, ILabelHolder* labelHolder,
                                          IParameterOpener* opener);
    IRandomAccessParameter<double>* Modified(IRandomAccessParameter<double>* stream, bool phonemeLevel,
                                             const SynthesisConfiguration& configuration);
    template <typename T>
    T* Own(std::unique_ptr<T> node) {
        T* raw = node.get();
        nodes_.push_back(std::move(node));
        return raw;
    }

    const DnnVoice* voice_;
    const LabelAnalyzer* analyzer_;
    IInterpolationRatio* ratio_;
    IInterpolationRatio* styleRatio_;
    DnnEngine engine_;
    ExclusiveFullParameterCache<double>* durationCache_ = nullptr;
    Crossfader* crossfader_ = nullptr;
    IRandomAccessParameter<double>* modelInput_ = nullptr;
    std::vector<std::unique_ptr<ILabelHolder>> nodes_;
    std::vector<std::unique_ptr<ExclusiveFullParameterCache<double>>> caches_;
    uint64_t outputWidth_ = 0;
    uint64_t inputWidth_ = 0;
    bool stretchAfterGeneration_ = false;
    RealignmentRowsNotice realignmentNotice_;
};

}  // namespace nwsinger2
