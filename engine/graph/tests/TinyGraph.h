#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/InterpolationRatio.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/TinyVoice.h"
#include "engine/voice/tests/TinyVoiceWriter.h"

namespace nwsinger2::testing {

// A voice file of our own, loaded as the engine loads one.
struct LoadedVoice {
    explicit LoadedVoice(const TinyVoiceWriter& writer) {
        const std::vector<uint8_t> bytes = writer.Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        status = voice.Load(stream, {CANTELO_TEST_LIBRARY_DIR});
    }

    NeuralVoice voice;
    StatusCode status;
};

// The tiny voice's models in the folder the voice tests' build writes them to.
inline TinyVoiceWriter TinyVoiceWithModels() {
    return TinyVoice::Make(CANTELO_TEST_MODEL_DIR);
}

// The options a singing voice is used with: the note pitch found between
// "/E:" and "]" of the singer label.
inline SynthesisConfiguration SingingConfiguration(const NeuralVoice& voice) {
    SynthesisConfiguration configuration;
    configuration.toneExtractor = LabelContextExtractor(voice.GetDnnVoice().GetLabelAnalyzer(), "/E:", "]");
    return configuration;
}

// "sil k a s a sil" of the singer label of "ka" (its note on every phoneme);
// the notes are given in frames.
inline AnalyzedLabel SongLabel() {
    AnalyzedLabel label;
    const struct {
        const char* name;
        double begin;
        double end;
    } phonemes[] = {{"sil", -1, -1}, {"k", 20, 60}, {"a", 20, 60}, {"s", 60, 100}, {"a", 60, 100}, {"sil", -1, -1}};
    for (const auto& p : phonemes) {
        label.Add(ContextsOfPhoneme(p.name), 1, LabelTime(p.begin, p.end, LabelTime::kNoDuration, 0.0));
    }
    return label;
}

// A synthesizer over a loaded voice whose sub-graphs a test builds one
// piece after the other, in the order of the whole construction, and then
// sings a label through.
class TinyGraph : public DnnSynthesizer {
public:
    // hmmVoices: the voice's own when null.
    explicit TinyGraph(NeuralVoice& voice, const HmmVoiceSetManager* hmmVoices = nullptr)
        : DnnSynthesizer(&voice.GetDnnVoice(), hmmVoices != nullptr ? hmmVoices : &voice.GetHmmVoiceSetManager(),
                         &voice.GetNeuralVocoder(), &voice.GetLabelAnalyzer()) {}
    ~TinyGraph() override { Reset(); }

    using DnnSynthesizer::ConstructAlpha;
    using DnnSynthesizer::ConstructBap;
    using DnnSynthesizer::ConstructC0;
    using DnnSynthesizer::ConstructContinuousLf0;
    using DnnSynthesizer::ConstructEditedCnn2Input;
    using DnnSynthesizer::ConstructExcitation;
    using DnnSynthesizer::ConstructFrameLevelInput;
    using DnnSynthesizer::ConstructHusky;
    using DnnSynthesizer::ConstructLat;
    using DnnSynthesizer::ConstructNeuralVocoder;
    using DnnSynthesizer::ConstructPitch;
    using DnnSynthesizer::ConstructSpectrum;
    using DnnSynthesizer::ConstructStateLevelInput;
    using DnnSynthesizer::ConstructTimingGenerator;
    using DnnSynthesizer::ConstructVibrato;
    using DnnSynthesizer::ConstructVocoder;
    using DnnSynthesizer::CreateCacheReader;
    using DnnSynthesizer::CreateFrameContextLabelConverter;
    using DnnSynthesizer::CreateFullCache;
    using DnnSynthesizer::CreatePitchTuneReader;

    // The construction up to the timing: its flags, the timing generator,
    // the acoustic ratio and the model engines.
    StatusCode BuildTiming(const SynthesisConfiguration& configuration) {
        useGivenExcitation_ = configuration.useGivenExcitation;
        pipelineType_ = configuration.stretchAfterGeneration ? kStretchAfterGeneration : kStretchInGeneration;
        excitationType_ = static_cast<int32_t>(voice_->GetExcitationType());
        if (excitationType_ == 1) excitationType_ = static_cast<int32_t>(configuration.excitationType);
        const StatusCode timing = ConstructTimingGenerator(configuration);
        if (timing != StatusCode::Success) return timing;
        acousticRatio_ = std::make_unique<InterpolationRatio>(timingRatio_.get(), timingGenerator_->GetOutputTiming());
        engineManager_.Initialize(*voice_);
        return StatusCode::Success;
    }

    // The FFNN model over the state-level input, and the CNN1 model over
    // the frame-level input, each with its cache.
    StatusCode BuildCnn1(const SynthesisConfiguration& configuration) {
        const StatusCode timing = BuildTiming(configuration);
        if (timing != StatusCode::Success) return timing;
        uint64_t offset = 0;
        Node* input = ConstructStateLevelInput(offset);
        if (input == nullptr) return StatusCode::InvalidInputError;
        const DnnModel& ffnn = Model(DnnModuleKind::FFNN);
        ffnnConverter_ =
            CreateDnnParameterConverter(input, &pdfSequence_, engineManager_.FindEngine(DnnModuleKind::FFNN, 0), offset,
                                        ffnn.GetInputDimensions(), ffnn.GetOutputDimensions(), 1, "FFNN");
        ffnnCache_ = CreatePartialCache(ffnnConverter_, ffnn.GetOutputDimensions(), 0, "");
        ITimingInfoGetter* first = timingGenerator_->GetGenerationTiming();
        frameInput_ = ConstructFrameLevelInput(CreateCacheReader(ffnnCache_, ffnnConverter_, ffnnConverter_), first,
                                               configuration);
        cnn1Cache_ = ModelWithCache(DnnModuleKind::CNN1, frameInput_, first, ModelStage());
        cnn1Chain_ = cursor_;
        return cnn1Cache_ != nullptr ? StatusCode::Success : StatusCode::InvalidInputError;
    }

    StatusCode BuildCnn1Streams(const SynthesisConfiguration& configuration) {
        for (StatusCode code : {ConstructC0(), ConstructVibrato(configuration), ConstructPitch(configuration),
                                ConstructHusky(configuration)}) {
            if (code != StatusCode::Success) return code;
        }
        return StatusCode::Success;
    }

    StatusCode BuildCnn2(const SynthesisConfiguration& configuration) {
        const bool edited = voice_->GetInputEditableParameterType() == 1;
        const uint32_t stage = edited ? 5 : ModelStage();
        ITimingInfoGetter* timing =
            edited ? timingGenerator_->GetOutputTiming() : timingGenerator_->GetGenerationTiming();
        const DnnModel& cnn1 = Model(DnnModuleKind::CNN1);
        const DnnModel& cnn2 = Model(DnnModuleKind::CNN2);
        Node* first = edited ? ConstructEditedCnn2Input(cursor_) : CreateCacheReader(cnn1Cache_, cursor_, cursor_);
        first = CreatePrefetcher(first, cnn1.GetOutputDimensions(), cnn2.GetSegmentLength(), stage);
        Node* second =
            ConstructFrameLevelInput(CreateCacheReader(ffnnCache_, &labelHolder_, nullptr), timing, configuration);
        Node* input = CreateConcatenator({first, second}, {cnn1.GetOutputDimensions(), cnn1.GetInputDimensions()});
        cnn2Cache_ = ModelWithCache(DnnModuleKind::CNN2, input, timing, stage);
        return cnn2Cache_ != nullptr ? StatusCode::Success : StatusCode::InvalidInputError;
    }

    StatusCode BuildCnn2Streams(const SynthesisConfiguration& configuration) {
        for (StatusCode code :
             {ConstructAlpha(configuration), ConstructSpectrum(configuration), ConstructBap(), ConstructLat()}) {
            if (code != StatusCode::Success) return code;
        }
        return StatusCode::Success;
    }

    // The output by the neural vocoder's type, as the construction ends.
    StatusCode BuildOutput(const SynthesisConfiguration& configuration) {
        const uint8_t type = neuralVocoder_->GetType();
        if (type == 1) {
            const StatusCode continuous = ConstructContinuousLf0();
            if (continuous != StatusCode::Success) return continuous;
            return ConstructNeuralVocoder(configuration);
        }
        const StatusCode excitation = ConstructExcitation(configuration);
        if (excitation != StatusCode::Success) return excitation;
        return ConstructVocoder(configuration);
    }

    StatusCode BuildAll(const SynthesisConfiguration& configuration) {
        StatusCode code = BuildCnn1(configuration);
        if (code == StatusCode::Success) code = BuildCnn1Streams(configuration);
        if (code == StatusCode::Success) code = BuildCnn2(configuration);
        if (code == StatusCode::Success) code = BuildCnn2Streams(configuration);
        if (code == StatusCode::Success) code = BuildOutput(configuration);
        return code;
    }

    // Sets the label (times in frames) and opens the timings over it. A
    // graph without CNN2 opens its CNN1 chain itself, as reading the CNN2
    // input does otherwise.
    bool Sing(const AnalyzedLabel& label) {
        label_ = label;
        labelHolder_.SetLabel(&label_);
        if (!pdfSequence_.Open() || !timingGenerator_->Open()) return false;
        return cnn2Cache_ != nullptr || cnn1Chain_ == nullptr || cnn1Chain_->Open();
    }

    // The first count frames of a registered stream, read from its start.
    Frames ReadStream(const std::string& name, uint64_t count, uint64_t dimension) {
        Node* stream = FindParameter(name);
        if (stream == nullptr || !stream->Open()) return {};
        Frames frames = ReadFrames(*stream, count, dimension);
        stream->Close();
        return frames;
    }
    Frames ReadNode(Node& node, uint64_t count, uint64_t dimension) {
        if (!node.Open()) return {};
        Frames frames = ReadFrames(node, count, dimension);
        node.Close();
        return frames;
    }

    // How many nodes of a kind the graph holds.
    template <typename T>
    uint64_t CountNodes() const {
        uint64_t count = 0;
        for (const auto& node : Graph().Nodes()) count += dynamic_cast<const T*>(node.get()) != nullptr ? 1 : 0;
        return count;
    }

    uint64_t GetNodeCount() const { return Graph().Nodes().size(); }
    uint64_t GetStageSize(uint32_t stage) const { return Graph().Stage(stage).size(); }
    const DnnModel& Model(DnnModuleKind kind) const { return *voice_->GetModuleManager().GetModel(kind, 0); }
    IParameterCache<double>* GetFfnnCache() const { return ffnnCache_; }
    IParameterCache<double>* GetCnn1Cache() const { return cnn1Cache_; }
    IParameterCache<double>* GetCnn2Cache() const { return cnn2Cache_; }
    IParameterCache<double>* GetLf0WithVuvCache() const { return lf0WithVuvCache_; }
    Node* GetFrameInput() const { return frameInput_; }
    Node* GetFfnnConverter() const { return ffnnConverter_; }
    Node* GetCursor() const { return cursor_; }
    IVocoderFilter* GetVocoderFilter() const { return vocoderFilter_.get(); }
    ExcitationGenerator* GetExcitation() const { return excitation_; }
    InterpolationRatio* GetAcousticRatio() const { return acousticRatio_.get(); }
    GlobalInterpolationRatio& GetStyleRatio() { return styleRatio_; }
    GlobalInterpolationRatio& GetEmotionRatio() { return emotionRatio_; }
    void SetCnn1Cache(ExclusivePartialParameterCache<double>* cache) { cnn1Cache_ = cache; }

private:
    uint32_t ModelStage() const { return pipelineType_ == kStretchAfterGeneration ? 1 : 3; }

    // A model run in crossfaded segments, cached; the crossfader becomes the cursor.
    ExclusivePartialParameterCache<double>* ModelWithCache(DnnModuleKind kind, Node* input, ITimingInfoGetter* timing,
                                                           uint32_t stage) {
        const DnnModel& model = Model(kind);
        const uint64_t width = model.GetOutputDimensions();
        Node* converter = CreateDnnParameterConverter(input, timing, engineManager_.FindEngine(kind, 0), 0,
                                                      model.GetInputDimensions(), width, voice_->GetCnnMinFrames(),
                                                      kind == DnnModuleKind::CNN1 ? "CNN1" : "CNN2");
        cursor_ = CreateCrossfader(converter, timing, width, model.GetSegmentLength() - 200, 200, stage);
        return CreatePartialCache(cursor_, width, stage, "");
    }

    Node* ffnnConverter_ = nullptr;
    Node* cnn1Chain_ = nullptr;
    Node* frameInput_ = nullptr;
};

// A voice writer with some of its DNN settings changed.
inline TinyVoiceWriter WithSettings(TinyVoiceWriter writer, const TinyVoiceWriter::Settings& changes) {
    for (const auto& [key, value] : changes) writer.dnnSettings[key] = value;
    return writer;
}

// A loaded voice, the options it sings with and a graph over it that a test
// builds as far as it needs.
struct GraphOverVoice {
    enum class Depth { kCnn1Streams, kCnn2Streams, kAll };

    explicit GraphOverVoice(const TinyVoiceWriter& writer) : voice(writer) {}

    // A new graph over the voice, built through the CNN1 streams, the CNN2
    // streams or to the output.
    StatusCode BuildTo(Depth depth) {
        if (voice.status != StatusCode::Success) return voice.status;
        graph = std::make_unique<TinyGraph>(voice.voice);
        if (depth == Depth::kAll) return graph->BuildAll(configuration);
        StatusCode code = graph->BuildCnn1(configuration);
        if (code == StatusCode::Success) code = graph->BuildCnn1Streams(configuration);
        if (code != StatusCode::Success || depth == Depth::kCnn1Streams) return code;
        code = graph->BuildCnn2(configuration);
        return code == StatusCode::Success ? graph->BuildCnn2Streams(configuration) : code;
    }

    LoadedVoice voice;
    SynthesisConfiguration configuration = SingingConfiguration(voice.voice);
    std::unique_ptr<TinyGraph> graph;
};

}  // namespace nwsinger2::testing
