#pragma once

#include <memory>
#include <utility>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/InterpolationRatio.h"

namespace nwsinger2::testing {

// A synthesizer whose graph a test wires by hand with the factories, and
// whose handles (output, timing, ratios) the test sets itself.
class WiredSynthesizer : public DnnSynthesizer {
public:
    using DnnSynthesizer::DnnSynthesizer;

    using DnnSynthesizer::AddAsyncGenerator;
    using DnnSynthesizer::AddToReleaseStage;
    using DnnSynthesizer::AdoptNode;
    using DnnSynthesizer::CreateAccessController;
    using DnnSynthesizer::CreateBapTimeShifter;
    using DnnSynthesizer::CreateBoundedOverwriter;
    using DnnSynthesizer::CreateCacheReader;
    using DnnSynthesizer::CreateConcatenator;
    using DnnSynthesizer::CreateCrossfader;
    using DnnSynthesizer::CreateDnnParameterConverter;
    using DnnSynthesizer::CreateFullCache;
    using DnnSynthesizer::CreateGenerationSkipper;
    using DnnSynthesizer::CreateInterpolator;
    using DnnSynthesizer::CreateLanguageSelector;
    using DnnSynthesizer::CreateOverwriter;
    using DnnSynthesizer::CreatePartialCache;
    using DnnSynthesizer::CreatePositionController;
    using DnnSynthesizer::CreatePrefetcher;
    using DnnSynthesizer::CreateSequenceInverseInterpolator;
    using DnnSynthesizer::CreateStyleChangers;
    using DnnSynthesizer::CreateVuvMedianFilter;

    void SetOutput(Node* node) { output_ = node; }
    // Installs the timing generator and the ratios the construction would
    // make: the timing ratio over the emotion ratio, the acoustic ratio over
    // the timing ratio on the output timing.
    void SetTiming(std::unique_ptr<IDualTimingGenerator> generator) {
        timingGenerator_ = std::move(generator);
        timingRatio_ = std::make_unique<InterpolationRatio>(&emotionRatio_, &pdfSequence_);
        acousticRatio_ = std::make_unique<InterpolationRatio>(timingRatio_.get(), timingGenerator_->GetOutputTiming());
    }
    void SetExcitationType(int32_t type) { excitationType_ = type; }
    // As the construction marks a graph whose caller hands over the excitation.
    void SetGivenExcitation(bool given) { useGivenExcitation_ = given; }
    void SetExcitation(ExcitationGenerator* excitation, std::unique_ptr<IVocoderFilter> filter) {
        excitation_ = excitation;
        vocoderFilter_ = std::move(filter);
    }
    void SetVocoder(Vocoder* vocoder) { vocoder_ = vocoder; }
    InterpolationRatio* GetTimingRatio() { return timingRatio_.get(); }
    InterpolationRatio* GetAcousticRatio() { return acousticRatio_.get(); }
    uint64_t GetNodeCount() const { return Graph().Nodes().size(); }
    uint64_t GetCacheCount() const { return Graph().CacheCount(); }
    uint64_t GetAsyncGeneratorCount() const { return Graph().AsyncGenerators().size(); }
    uint64_t GetStageSize(uint32_t stage) const { return Graph().Stage(stage).size(); }
};

}  // namespace nwsinger2::testing
