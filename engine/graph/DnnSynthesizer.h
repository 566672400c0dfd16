#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/core/TaskManager.h"
#include "engine/graph/DnnEngineManager.h"
#include "engine/graph/DnnGraph.h"
#include "engine/graph/ParameterContainer.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/ExclusiveFullParameterCache.h"
#include "engine/synthesizer/ExclusivePartialParameterCache.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/IAsyncGenerator.h"
#include "engine/synthesizer/IDualTimingGenerator.h"
#include "engine/synthesizer/IParameterCache.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IParameterOverwriter.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/InterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/LastReadDurations.h"
#include "engine/synthesizer/ParameterChangerSet.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"
#include "engine/vocoder/IVocoderFilter.h"
#include "engine/voice/DnnVoiceSettings.h"
#include "engine/voice/StopWatch.h"

namespace nwsinger2 {

class DnnEngine;
class DnnVoice;
class ExcitationGenerator;
class HmmVoiceSetManager;
class IDnnLabelCompiler;
class ILabelReadKeeper;
class LabelAnalyzer;
class LabelContextExtractor;
class NeuralVocoder;
class PositionController;
class SynthesisConfiguration;
class Vocoder;

// The synthesizer a voice builds for one set of options: a pull graph of
// frame-parameter readers from the label to the waveform, the label being
// sung (times in frames), and the user's edits. Every edit first stops the
// worker tasks, then releases the caches of its release stage and of every
// later stage, then changes its input, so that only what depends on the edit
// is computed again.
//
// The graph is built by Construct and the sub-graph builders, each in its own
// source file, through the factories below, which hand what they create to the
// graph (DnnGraph: ownership, registries, release stages); Reset empties
// everything again. The voice data
// are not owned and outlive the synthesizer. The synthesizer takes no lock:
// its calls come one at a time.
class DnnSynthesizer : public IAsyncGenerator, public IParameterCacheReleaser, public ISynthesizer {
public:
    using EngineManager = DnnEngineManager;
    using Node = IRandomAccessParameter<double>;
    // One list of a voice language's settings, for the style changers.
    using SettingsListAccessor = std::function<const std::vector<double>&(const DnnVoiceSettings&)>;

    static constexpr uint32_t kReleaseStageCount = DnnGraph::kReleaseStageCount;
    // Pipeline types: the models generate on the final timing, or on a first
    // timing whose streams are stretched to the final one afterwards.
    static constexpr int32_t kStretchInGeneration = 0;
    static constexpr int32_t kStretchAfterGeneration = 1;
    static constexpr int32_t kDefaultExcitationType = 1;

    // Only the voice is required; the others may be null for a voice without them.
    DnnSynthesizer(const DnnVoice* voice, const HmmVoiceSetManager* hmmVoices, NeuralVocoder* neuralVocoder,
                   const LabelAnalyzer* analyzer);
    ~DnnSynthesizer() override;
    DnnSynthesizer(const DnnSynthesizer&) = delete;
    DnnSynthesizer& operator=(const DnnSynthesizer&) = delete;

    // Stops every cache and prefetcher, the last created first.
    void StopGeneration() override;
    // Withdraws their queued work without waiting for the passes workers run:
    // those end after their current step, while the caller does other work.
    void RequestStopGeneration();
    // Holds every cache and prefetcher back from queueing work, or lets them.
    void HoldGeneration(bool held);
    // Releases the caches of the stage and of every later stage; the timing
    // generator's first-stage caches go with stage 1, its timing with stage 2.
    void ReleaseFromStage0() { ReleaseStagesFrom(0); }
    void ReleaseFromStage1() { ReleaseStagesFrom(1); }
    void ReleaseFromStage2() { ReleaseStagesFrom(2); }
    void ReleaseFromStage3() { ReleaseStagesFrom(3); }
    void ReleaseFromStage4() { ReleaseStagesFrom(4); }
    void ReleaseFromStage5() { ReleaseStagesFrom(5); }
    void ReleaseFromStage6() { ReleaseStagesFrom(6); }

    // ISynthesizer.
    const ILabel* GetLabel() override { return &label_; }
    bool Open() override;
    void Close() override;
    void ReleaseCache() override;
    bool UsesGivenExcitation() override { return useGivenExcitation_; }
    uint64_t ReadPartOfFrameWithGivenExcitation(uint64_t frame, uint64_t offset, uint64_t count,
                                                double* samples) override;
    bool SetBlockingRead(bool blocking) override;
    uint64_t GetFramePeriod() override;
    uint64_t GetSamplingFrequency() override;
    void SetSpeedRatio(double ratio) override;
    double GetSpeedRatio() override;
    void SetTimingTune(double tune) override;
    double GetTimingTune() override;
    bool SetEmotionInterpolationRatios(const std::vector<double>& ratios) override;
    bool SetStyleInterpolationRatios(const std::vector<double>& ratios) override;
    const std::vector<double>& GetEmotionInterpolationRatios() override { return emotionRatio_.GetRatioValues(); }
    const std::vector<double>& GetStyleInterpolationRatios() override { return styleRatio_.GetRatioValues(); }
    bool SetGlobalParameter(uint32_t type, double value) override;
    double GetGlobalParameter(uint32_t type) override;
    bool SetVocoderGlobalParameter(uint32_t type, double value) override;
    double GetVocoderGlobalParameter(uint32_t type) override;
    bool GetPhonemeParameter(uint32_t type, std::vector<double>& out) override;
    bool SetPhonemeParameter(uint32_t type, const std::vector<double>& values) override;
    bool UnsetPhonemeParameter(uint32_t type) override;
    bool GetDurationParameter(uint32_t type, std::vector<double>& out) override;
    // The phoneme durations seen in place and compared with the last read's.
    bool GetDurationParameterChange(uint32_t type, DurationListChange& change, std::vector<double>& out) override;
    bool SetDurationParameter(uint32_t type, const std::vector<double>& values) override;
    bool UnsetDurationParameter(uint32_t type) override;
    bool GetParameter(uint32_t type, std::vector<double>& out, double begin, double end, bool wait) override;
    bool SetParameter(uint32_t type, const std::vector<double>& values) override;
    bool UnsetParameter(uint32_t type) override;
    bool IsRealtimeSpeedControlled() override { return realtimeSpeedControl_; }
    bool SetLabel(const ILabelWithTime& label, bool* changed) override;
    bool TakeLabel(AnalyzedLabel&& label, bool* changed) override;
    bool IsEnd() override;
    // Back to the voice's own value: no change.
    void UnsetGlobalParameter(uint32_t type) override;

    // The reader side: the output node's frames.
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    // Copies count frames of a named stream from frame first into the
    // container; outCount receives how many arrived. A named cache serves the
    // frames (computing them when wait is set); else the registered reader is
    // read and put back where it was.
    bool GetFrameParameters(const std::string& name, uint64_t first, uint64_t count, uint64_t vectorLength, bool wait,
                            ParameterContainer& container, uint64_t& outCount);
    // Releases every stage, forgets the per-phoneme and per-frame ratios and
    // the label.
    void ClearLabel();

    // Builds the graph for the options; 0 when it can be used. Starts with Reset.
    StatusCode Construct(const SynthesisConfiguration& configuration);
    // Stops the workers and deletes the graph; the synthesizer is then as
    // constructed.
    void Reset();

    // Registries of the graph.
    bool RegisterParameter(const std::string& name, Node* reader) { return graph_.RegisterParameter(name, reader); }
    Node* FindParameter(const std::string& name) const { return graph_.FindParameter(name); }
    IParameterCache<double>* FindCache(const std::string& name) const { return graph_.FindCache(name); }
    IParameterOverwriter<double>* FindOverwriter(const std::string& name) const { return graph_.FindOverwriter(name); }
    // The set of that name is created by its first changer; a null changer
    // throws std::invalid_argument.
    bool AddGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer) {
        return graph_.AddGlobalParameterChanger(name, changer);
    }
    bool AddVocoderGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer) {
        return graph_.AddVocoderGlobalParameterChanger(name, changer);
    }
    ParameterChangerSet<double>* FindGlobalParameterChangerSet(const std::string& name) {
        return graph_.FindGlobalParameterChangerSet(name);
    }
    ParameterChangerSet<double>* FindVocoderGlobalParameterChangerSet(const std::string& name) {
        return graph_.FindVocoderGlobalParameterChangerSet(name);
    }

    // The summed width of the features name0, name1, ... and name; for "MGC"
    // without any, the width of "PMGC" less its power column.
    uint64_t GetFeatureDimension(const std::string& name) const;
    // The aperiodicity width the excitation takes.
    uint64_t GetBapDimension() const;

    EngineManager& GetEngineManager() { return engineManager_; }
    TaskManager& GetTaskManager() { return taskManager_; }
    LabelHolder& GetLabelHolder() { return labelHolder_; }
    PdfSequenceInfoGenerator& GetPdfSequenceInfoGenerator() { return pdfSequence_; }
    IDualTimingGenerator* GetTimingGenerator() const { return timingGenerator_.get(); }
    Node* GetOutputNode() const { return output_; }
    ParameterPrefetcher<double>* GetLastPrefetcher() const { return lastPrefetcher_; }
    // The model output caches (the FFNN's as many states) and the full
    // parameter caches keep this many frames behind the latest one asked of
    // them (ten seconds once constructed, far more than the readers lie apart
    // while a song is sung), so that what they hold does not grow with the
    // song; frames further behind are computed again, as the first time, when
    // asked.
    void SetFramesKeptBehind(uint64_t frames);

protected:
    // Sub-graph builders, each in its own source file.
    StatusCode ConstructTimingGenerator(const SynthesisConfiguration& configuration);
    StatusCode ConstructC0();
    StatusCode ConstructHusky(const SynthesisConfiguration& configuration);
    StatusCode ConstructAlpha(const SynthesisConfiguration& configuration);
    StatusCode ConstructSpectrum(const SynthesisConfiguration& configuration);
    StatusCode ConstructBap();
    StatusCode ConstructLat();
    StatusCode ConstructVibrato(const SynthesisConfiguration& configuration);
    StatusCode ConstructPitch(const SynthesisConfiguration& configuration);
    StatusCode ConstructVocoder(const SynthesisConfiguration& configuration);
    StatusCode ConstructNeuralVocoder(const SynthesisConfiguration& configuration);
    Node* ConstructEditedCnn2Input(Node* node);

    // Node factories of the sub-graph builders, defined beside them.
    Node* CreatePhonemeContextLabelConverter(Node* source, ITimingInfoGetter* timing, IDnnLabelCompiler* compiler);
    Node* CreateFrameContextLabelConverter(Node* source, ITimingInfoGetter* timing, IDnnLabelCompiler* compiler);
    Node* CreateInputCodeCombiner(Node* source, ITimingInfoGetter* timing);
    Node* CreateCodeGeneratorForStyle(ILabelHolder* labelSource, ITimingInfoGetter* timing);
    Node* CreateCodeGeneratorForEmotion(ILabelHolder* labelSource, ITimingInfoGetter* timing);
    Node* CreateCodeGeneratorForSpeaker(ILabelHolder* labelSource, ITimingInfoGetter* timing);
    Node* CreateLabelLogF0Generator(Node* source, ITimingInfoGetter* timing, const LabelContextExtractor& extractor);
    Node* CreatePdfParameterAligner(Node* source, ITimingInfoGetter* timing, uint64_t numStates);
    Node* CreateConstantPitchTuneChange();
    Node* CreateConstantHusky();
    Node* CreateConstantAlphaChange();
    Node* AttachGlobalParameterChanger(Node* node, const std::string& name);
    Node* AttachVocoderGlobalParameterChanger(Node* node, const std::string& name);
    Node* CreateSlicer(Node* reader, uint64_t vectorLength, uint64_t first, uint64_t count);
    Node* CreateScaleConverter(Node* node, double factor, uint64_t first, uint64_t end);
    Node* CreateStyleShifter(Node* node, IInterpolationRatio* ratio, const DnnVoiceSettings::Vectors& codeVectors,
                             uint64_t firstDimension);
    Node* StretchAfterGeneration(Node* node, uint64_t width);
    Node* CreateNoiseGate(Node* node, ITimingInfoGetter* timing, uint32_t releaseStage);
    Node* CreateFirstHarmonicSuppressor(Node* spectrum, Node* lf0Reader, Node* alphaReader);
    Node* CreateMlsaCheck(Node* spectrum);

    // Pieces of the construction around the sub-graph builders.
    // The FFNN model's input on the PDF sequence: the voice's label vector,
    // or the per-language context models' outputs (and the common one);
    // null when a context model is missing. ffnnInputOffset receives the
    // column where the FFNN model starts reading.
    Node* ConstructStateLevelInput(uint64_t& ffnnInputOffset);
    // The frame-level model input over a reader of the FFNN output:
    // [note log F0 | style | emotion | speaker | frame contexts | FFNN].
    Node* ConstructFrameLevelInput(Node* ffnnReader, ITimingInfoGetter* timing,
                                   const SynthesisConfiguration& configuration);
    // The excitation in front of the MLSA vocoder, as the output node: 2
    // without a log F0 or an aperiodicity to make it from.
    StatusCode ConstructExcitation(const SynthesisConfiguration& configuration);
    // "CONTINUOUS_LF0", the neural vocoder's log F0 without unvoiced gaps.
    StatusCode ConstructContinuousLf0();
    // A generation skipper over the node when there are skipping patterns;
    // patterns that cannot be parsed give 2 (the voice's) or 5 (the option's).
    StatusCode InsertGenerationSkipper(Node*& node, const SynthesisConfiguration& configuration);
    // Fade-out, equaliser, volume, prefetching and skipping behind the vocoder.
    StatusCode FinishOutput(const SynthesisConfiguration& configuration, uint64_t prefetchWidth, bool givenExcitation);
    // The user's pitch tune mixed over the emotion codes of each language:
    // -1, 0 and 1 become each code's MIN_TUNE, TUNE and MAX_TUNE. firstReader
    // reads the tune cache and opens it; null tune without a cache; 6 when
    // the codes cannot be mixed.
    StatusCode CreatePitchTuneReader(IParameterCache<double>* tuneCache, Node* firstReader, Node*& tune);
    // A per-emotion-code setting with its lowest and highest values.
    struct EmotionCodeRange {
        DnnVoiceSettings::Vector DnnVoiceSettings::*value;
        DnnVoiceSettings::Vector DnnVoiceSettings::*lowest;
        DnnVoiceSettings::Vector DnnVoiceSettings::*highest;
    };
    // Makes one emotion code's node from a reader of the user's change, the
    // code's value and the scales that take a change of -1 to the lowest and
    // 1 to the highest value.
    using EmotionCodeNodeFactory =
        std::function<Node*(Node* reader, double value, double lowerScale, double upperScale)>;
    // A user's change mixed over the emotion codes of each language: one node
    // a code from createCode, one interpolator a language, and the language
    // selector over them in selector (null when it cannot be made). Only the
    // reader from createFirstReader opens the change cache; the others read
    // it. 6 when a language lists fewer values than codes or a mix fails.
    StatusCode CreateEmotionMix(IParameterCache<double>* cache, const EmotionCodeRange& range,
                                const std::function<Node*()>& createFirstReader,
                                const EmotionCodeNodeFactory& createCode, Node*& selector);
    // SYNTHESIZER_MLSA_TYPE when given, else the voice's DEFAULT_MLSA_TYPE.
    uint32_t GetMlsaType(const SynthesisConfiguration& configuration) const;

    // Factories of the graph. Each returns null for a null source, so that a
    // missing piece travels down a chain to the builder that decides.
    PositionController* CreatePositionController(ITimingInfoGetter* timing);
    Node* CreateAccessController(Node* source, uint64_t beginColumn);
    Node* CreateCacheReader(IParameterCache<double>* cache, ILabelHolder* labelSource, IParameterOpener* opener,
                            const std::string& name = {});
    Node* CreateConcatenator(const std::vector<Node*>& readers, const std::vector<uint64_t>& widths);
    Node* CreateInterpolator(IInterpolationRatio* ratio, const std::vector<Node*>& readers);
    // One language gives its reader itself, several a LanguageSelector.
    Node* CreateLanguageSelector(ITimingInfoGetter* timing, const std::vector<int32_t>& languages,
                                 const std::vector<Node*>& readers);
    Node* CreateDnnParameterConverter(Node* source, ITimingInfoGetter* timing, DnnEngine* engine, uint64_t inputOffset,
                                      uint64_t inputDimension, uint64_t outputDimension, uint64_t frameMultiple,
                                      const std::string& name = {});
    Node* CreateCrossfader(Node* source, ITimingInfoGetter* timing, uint64_t dimension, uint64_t segmentLength,
                           uint64_t crossfadeLength, uint32_t releaseStage);
    // An empty name registers nothing; a name taken already gives null.
    ExclusivePartialParameterCache<double>* CreatePartialCache(Node* source, uint64_t dimension, uint32_t releaseStage,
                                                               const std::string& name);
    ExclusiveFullParameterCache<double>* CreateFullCache(Node* source, uint64_t dimension, uint32_t releaseStage,
                                                         const std::string& name);
    // A horizon of 0 frames gives the source itself.
    Node* CreatePrefetcher(Node* source, uint64_t dimension, uint64_t horizon, uint32_t releaseStage,
                           const std::string& name = {});
    // Bounds by the stream name; a name without bounds, or one taken, gives null.
    Node* CreateOverwriter(Node* source, const std::string& name);
    // NoValue in a bound list leaves that column unbounded on that side.
    Node* CreateBoundedOverwriter(Node* source, const std::string& name, const std::vector<double>& lowers,
                                  const std::vector<double>& uppers);
    Node* CreateSequenceInverseInterpolator(Node* source, uint64_t voicingColumn);
    Node* CreateVuvMedianFilter(Node* source, uint64_t width, uint64_t voicingColumn, uint64_t windowSize,
                                double threshold);
    Node* CreateBapTimeShifter(Node* source);
    Node* CreateStyleChangers(Node* source, IInterpolationRatio* ratio, int32_t mode,
                              const SettingsListAccessor& accessor, uint64_t begin, uint64_t end);
    Node* CreateGenerationSkipper(Node* source, ITimingInfoGetter* timing, const LabelAnalyzer& analyzer,
                                  const SynthesisConfiguration& options, double fill);

    // Ownership and registration helpers of the factories and builders.
    template <typename T>
    T* AdoptNode(std::unique_ptr<T> node) {
        return graph_.AdoptNode(std::move(node));
    }
    template <typename T>
    T* AdoptCache(std::unique_ptr<T> cache) {
        return graph_.AdoptCache(std::move(cache));
    }
    void AddToReleaseStage(uint32_t stage, IParameterCacheReleaser* releaser) {
        graph_.AddToReleaseStage(stage, releaser);
    }
    void AddAsyncGenerator(IAsyncGenerator* generator) { graph_.AddAsyncGenerator(generator); }
    const DnnGraph& Graph() const { return graph_; }
    // False, with nothing registered, when the name is taken.
    bool RegisterCache(const std::string& name, IParameterCache<double>* cache) {
        return graph_.RegisterCache(name, cache);
    }
    // Throws std::invalid_argument for a null overwriter; false when the name is taken.
    bool RegisterOverwriter(const std::string& name, IParameterOverwriter<double>* overwriter) {
        return graph_.RegisterOverwriter(name, overwriter);
    }
    // The voice's languages, or the single language 0 when it lists none.
    std::vector<int32_t> GetVoiceLanguages() const;
    // The width of a feature of the voice's acoustic vector; 0 when unknown.
    uint64_t GetFeatureWidth(const std::string& name) const;
    bool HasFeature(const std::string& name) const;

    void ReleaseStagesFrom(uint32_t first);
    // Forgets the label, the user's per-phoneme and per-frame ratios and
    // every released cache.
    void ClearLabelState();
    bool SetInterpolationRatioTable(InterpolationRatio* ratio, const std::vector<double>* values,
                                    uint32_t releaseStage);
    bool SetGlobalInterpolationRatios(GlobalInterpolationRatio& ratio, uint64_t codeCount,
                                      const std::vector<double>& ratios);
    bool SetDurationValues(uint32_t type, const std::vector<double>* values);
    bool SetFrameValues(uint32_t type, const std::vector<double>* values);
    bool SetGlobalChange(std::map<std::string, ParameterChangerSet<double>>& sets, uint32_t type, double value,
                         uint32_t releaseStage);
    double GetGlobalChange(std::map<std::string, ParameterChangerSet<double>>& sets, uint32_t type);
    bool GetAcousticRatios(uint64_t first, uint64_t count, std::vector<double>& out);
    // The frames per second of the voice; 0 when it has no frame period.
    double GetFramesPerSecond() const;
    // What one frame of the phoneme durations lasts.
    double GetDurationSecondsPerFrame() const;
    // What SetLabel and TakeLabel check first: false for an empty label.
    bool CanSingLabel(const ILabelWithTime& label, bool* changed);
    // Holds a label whose times are in frames, unless it equals the one held.
    bool HoldLabel(AnalyzedLabel&& inFrames, bool* changed);
    uint64_t CountTimedFrames();
    Node* RequireOpenedOutput(const char* notInitialized, const char* notOpened);

    // Declared first so that it goes last: the workers end after everything
    // they could touch.
    TaskManager taskManager_;
    EngineManager engineManager_;

    const DnnVoice* voice_;
    const HmmVoiceSetManager* hmmVoices_;
    NeuralVocoder* neuralVocoder_;
    const LabelAnalyzer* analyzer_;

    AnalyzedLabel label_;
    LabelHolder labelHolder_;
    PdfSequenceInfoGenerator pdfSequence_;

    GlobalInterpolationRatio styleRatio_;
    GlobalInterpolationRatio emotionRatio_;
    std::unique_ptr<InterpolationRatio> timingRatio_;
    std::unique_ptr<InterpolationRatio> durationRatio_;
    std::unique_ptr<InterpolationRatio> acousticRatio_;
    std::unique_ptr<IDualTimingGenerator> timingGenerator_;

    bool realtimeSpeedControl_ = false;
    // While a new label closes the graph: its releases keep what the timing
    // generator was told it may keep.
    bool changingLabel_ = false;
    bool useGivenExcitation_ = false;
    int32_t pipelineType_ = kStretchInGeneration;
    int32_t excitationType_ = kDefaultExcitationType;
    uint64_t lastStateIndex_ = 0;

    // Handles into the graph, set by the builders.
    Node* output_ = nullptr;
    Node* cursor_ = nullptr;
    ExcitationGenerator* excitation_ = nullptr;
    std::unique_ptr<IVocoderFilter> vocoderFilter_;
    Vocoder* vocoder_ = nullptr;
    ParameterPrefetcher<double>* lastPrefetcher_ = nullptr;
    std::vector<ParameterPrefetcher<double>*> prefetchers_;
    // Told what each new label keeps of the one before, so that opening on it
    // reads the contexts of only the entries that changed.
    std::vector<ILabelReadKeeper*> labelReadKeepers_;
    // Frames the caller has read since its last open or seek; the
    // prefetchers inside the graph wait for it (see SetGraphReadsSinceSeek).
    std::atomic<uint64_t> readsSinceSeek_{0};
    // Workers compute some streams inside the graph ahead of their readers
    // (the CNN2's input, the aperiodicity). Not for the neural vocoder: it
    // runs one segment at a time under the model's lock, the streams it reads
    // are cheap beside it, and those workers only added handoffs between
    // threads (a whole render grew slower than with no workers at all). The
    // caches keep their workers: the editor's curves wait for them.
    bool innerWorkers_ = true;
    ExclusivePartialParameterCache<double>* ffnnCache_ = nullptr;
    ExclusivePartialParameterCache<double>* cnn1Cache_ = nullptr;
    ExclusivePartialParameterCache<double>* cnn2Cache_ = nullptr;
    IParameterCache<double>* lf0Cache_ = nullptr;
    IParameterCache<double>* lf0WithVuvCache_ = nullptr;
    IParameterCache<double>* alphaCache_ = nullptr;
    std::vector<ExclusiveFullParameterCache<double>*> fullCaches_;
    uint64_t framesKeptBehind_ = ExclusiveFullParameterCache<double>::Unlimited;

    DnnGraph graph_;

    std::vector<double> frameScratch_;
    std::vector<uint64_t> durationScratch_;
    LastReadDurations readDurations_;
    StopWatch stopWatch_;
};

}  // namespace nwsinger2
