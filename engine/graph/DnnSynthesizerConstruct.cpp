/*
 * Builds the whole synthesis graph from the voice to the vocoder. The voice and its models are
 * checked first; then timing, ratios and the FFNN, CNN1 and CNN2 chains are made, each model
 * feeding a partial cache that the next steps read. The builders for power, pitch, vibrato and
 * huskiness run between CNN1 and CNN2, because an edited voice feeds their caches into CNN2.
 * Spectrum and aperiodicity follow, and last comes the output for the vocoder type. The order is
 * therefore fixed, and a failing step ends the construction.
 */
#include "engine/graph/DnnSynthesizer.h"

#include <vector>

#include "engine/graph/PrefetchHorizon.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnModuleName.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/NeuralVocoder.h"

namespace nwsinger2 {

namespace {

// Each convolutional model runs on segments of its own length, of which this
// many frames (half on each side) overlap the neighbouring runs.
constexpr uint64_t kCrossfadeFrames = 200;
constexpr uint64_t kFfnnFrameMultiple = 1;
// How far behind the latest frame asked the model outputs and the full
// parameter caches keep their frames.
constexpr double kSecondsKeptBehind = 10.0;

constexpr uint32_t kFfnnStage = 0;
// CNN1 takes one of these two stages by pipeline type, and so does CNN2 unless its input is
// edited. The edited case needs stage 5, because its input depends on caches such as "C0" that are
// themselves in stage 5.
constexpr uint32_t kModelStageStretchingAfter = 1;
constexpr uint32_t kModelStageStretchingWithin = 3;
constexpr uint32_t kEditedCnn2Stage = 5;

constexpr uint32_t kInputEditableEdited = 1;

constexpr uint8_t kNoNeuralVocoder = 0;
constexpr uint8_t kNeuralVocoder = 1;
constexpr uint8_t kExcitationPrenet = 2;

// Major versions 0 and 1 are read; 1 up to minor version 1.
bool IsAcceptedVersion(uint64_t major, uint64_t minor) {
    // Versions 0.9 and 1.1 pass, 1.2 and 2.0 do not.
    return major == 0 || (major == 1 && minor <= 1);
}

// A splittable model runs in segments of its length, a convolutional one must
// leave room for the crossfade behind it.
bool HasUsableSegment(const DnnModel& model, bool convolutional) {
    // A convolutional segment of 200 is refused, as the crossfade would use it up; 201 still
    // advances one frame per run. The FFNN only needs a nonzero length if it is splittable.
    const uint64_t segment = model.GetSegmentLength();
    if (model.IsSplittable() && segment == 0) return false;
    return !convolutional || segment > kCrossfadeFrames;
}

}  // namespace

StatusCode DnnSynthesizer::Construct(const SynthesisConfiguration& configuration) {
    // Clears an earlier graph first, so that the object can be constructed again with other
    // options.
    Reset();
    useGivenExcitation_ = configuration.useGivenExcitation;
    pipelineType_ = configuration.stretchAfterGeneration ? kStretchAfterGeneration : kStretchInGeneration;

    // What the graph needs of the voice, checked before any node exists.
    if (!IsAcceptedVersion(voice_->GetMajorVersion(), voice_->GetMinorVersion())) return StatusCode::InvalidInputError;
    const DnnModuleManager& modules = voice_->GetModuleManager();
    // One missing language model rejects the voice, even if the song would not use that language.
    for (const int32_t language : voice_->GetLanguageIds()) {
        if (modules.GetModel(DnnModuleKind::UNIQUE_CTXNN, language) == nullptr) return StatusCode::InvalidInputError;
    }
    const DnnModel* ffnn = modules.GetModel(DnnModuleKind::FFNN, 0);
    const DnnModel* cnn1 = modules.GetModel(DnnModuleKind::CNN1, 0);
    const DnnModel* cnn2 = modules.GetModel(DnnModuleKind::CNN2, 0);
    if (ffnn == nullptr || cnn1 == nullptr || cnn2 == nullptr) return StatusCode::InvalidInputError;
    if (!HasUsableSegment(*ffnn, false) || !HasUsableSegment(*cnn1, true) || !HasUsableSegment(*cnn2, true)) {
        return StatusCode::IoError;
    }
    if (!taskManager_.Initialize(configuration.numThreads)) return StatusCode::InvalidInputError;
    // Prefetchers inside the graph are left out only when the vocoder is of type kNeuralVocoder.
    innerWorkers_ = neuralVocoder_ == nullptr || neuralVocoder_->GetType() != kNeuralVocoder;

    excitationType_ = static_cast<int32_t>(voice_->GetExcitationType());
    // The configuration decides the excitation only for a mixed voice; otherwise the voice's own
    // type stands.
    if (excitationType_ == DnnVoice::kMixedExcitation) {
        excitationType_ = static_cast<int32_t>(configuration.excitationType);
    }

    const StatusCode timing = ConstructTimingGenerator(configuration);
    if (timing != StatusCode::Success) return timing;
    ITimingInfoGetter* generation = timingGenerator_->GetGenerationTiming();
    ITimingInfoGetter* output = timingGenerator_->GetOutputTiming();
    // Acoustic ratios are layered over the timing ratios, so timingRatio_ must already exist.
    acousticRatio_ = std::make_unique<InterpolationRatio>(timingRatio_.get(), output);

    // A missing engine leaves its converter absent, and that is caught below.
    engineManager_.Initialize(*voice_);

    if (voice_->GetNumStyleCodes() != 0) {
        // Start with the first style alone: three codes give 1, 0, 0.
        std::vector<double> first(voice_->GetNumStyleCodes(), 0.0);
        first.front() = 1.0;
        if (!SetStyleInterpolationRatios(first)) {
            Reset();
            return StatusCode::UnknownError;
        }
    }
    if (!SetEmotionInterpolationRatios(voice_->GetDefaultInterpolationRatio())) {
        Reset();
        return StatusCode::UnknownError;
    }

    // The state-level input builder sets this offset, which the FFNN converter then needs to find
    // its columns.
    uint64_t ffnnInputOffset = 0;
    Node* stateInput = ConstructStateLevelInput(ffnnInputOffset);
    if (stateInput == nullptr) return StatusCode::InvalidInputError;

    // FFNN: one output vector per state.
    Node* ffnnConverter = CreateDnnParameterConverter(
        stateInput, &pdfSequence_, engineManager_.FindEngine(DnnModuleKind::FFNN, 0), ffnnInputOffset,
        ffnn->GetInputDimensions(), ffnn->GetOutputDimensions(), kFfnnFrameMultiple,
        MakeDnnModuleName(static_cast<int32_t>(DnnModuleKind::FFNN), 0));
    ffnnCache_ = CreatePartialCache(ffnnConverter, ffnn->GetOutputDimensions(), kFfnnStage, {});
    if (ffnnCache_ == nullptr) return StatusCode::InvalidInputError;
    // The cursor is the open end of the chain: each model section reads from it and leaves its own
    // end there.
    cursor_ = CreateCacheReader(ffnnCache_, ffnnConverter, ffnnConverter);

    // CNN1 over the frame-level input on the generation timing.
    const uint32_t modelStage =
        pipelineType_ == kStretchAfterGeneration ? kModelStageStretchingAfter : kModelStageStretchingWithin;
    const uint64_t cnnFrames = voice_->GetCnnMinFrames();
    Node* cnn1Input = ConstructFrameLevelInput(cursor_, generation, configuration);
    Node* cnn1Converter = CreateDnnParameterConverter(
        cnn1Input, generation, engineManager_.FindEngine(DnnModuleKind::CNN1, 0), 0, cnn1->GetInputDimensions(),
        cnn1->GetOutputDimensions(), cnnFrames, MakeDnnModuleName(static_cast<int32_t>(DnnModuleKind::CNN1), 0));
    // Each run advances by its segment less the overlap: a segment of 1000 frames gives 800 and a
    // crossfade of 200.
    cursor_ = CreateCrossfader(cnn1Converter, generation, cnn1->GetOutputDimensions(),
                               cnn1->GetSegmentLength() - kCrossfadeFrames, kCrossfadeFrames, modelStage);
    cnn1Cache_ = CreatePartialCache(cursor_, cnn1->GetOutputDimensions(), modelStage, {});
    if (cnn1Cache_ == nullptr) return StatusCode::InvalidInputError;

    // These builders must come after cnn1Cache_ is set and before CNN2, whose edited input looks
    // up their caches by name.
    for (const auto builder : {&DnnSynthesizer::ConstructC0}) {
        const StatusCode code = (this->*builder)();
        if (code != StatusCode::Success) return code;
    }
    for (const auto builder : {&DnnSynthesizer::ConstructVibrato, &DnnSynthesizer::ConstructPitch,
                               &DnnSynthesizer::ConstructHusky}) {
        const StatusCode code = (this->*builder)(configuration);
        if (code != StatusCode::Success) return code;
    }

    // CNN2 over the CNN1 output and a second copy of the frame-level input;
    // an edited voice reads the edited streams instead, on the final timing.
    const bool edited = voice_->GetInputEditableParameterType() == kInputEditableEdited;
    const uint32_t cnn2Stage = edited ? kEditedCnn2Stage : modelStage;
    ITimingInfoGetter* cnn2Timing = edited ? output : generation;
    // Both forms take the cursor along, so the CNN1 chain stays connected below CNN2 even though
    // the values come from caches.
    Node* first = edited ? ConstructEditedCnn2Input(cursor_) : CreateCacheReader(cnn1Cache_, cursor_, cursor_);
    if (innerWorkers_) {
        first = CreatePrefetcher(first, cnn1->GetOutputDimensions(), cnn2->GetSegmentLength(), cnn2Stage);
    }
    // This second reader of the FFNN cache takes its labels from the holder and has no opener,
    // since the first reader already opens that chain.
    Node* second = ConstructFrameLevelInput(CreateCacheReader(ffnnCache_, &labelHolder_, nullptr), cnn2Timing,
                                            configuration);
    if (first == nullptr || second == nullptr) return StatusCode::InvalidInputError;
    // The widths must add up to CNN2's input: CNN1's output followed by a frame-level input as
    // wide as CNN1's.
    Node* cnn2Input = CreateConcatenator({first, second}, {cnn1->GetOutputDimensions(), cnn1->GetInputDimensions()});
    Node* cnn2Converter = CreateDnnParameterConverter(
        cnn2Input, cnn2Timing, engineManager_.FindEngine(DnnModuleKind::CNN2, 0), 0, cnn2->GetInputDimensions(),
        cnn2->GetOutputDimensions(), cnnFrames, MakeDnnModuleName(static_cast<int32_t>(DnnModuleKind::CNN2), 0));
    cursor_ = CreateCrossfader(cnn2Converter, cnn2Timing, cnn2->GetOutputDimensions(),
                               cnn2->GetSegmentLength() - kCrossfadeFrames, kCrossfadeFrames, cnn2Stage);
    cnn2Cache_ = CreatePartialCache(cursor_, cnn2->GetOutputDimensions(), cnn2Stage, {});
    if (cnn2Cache_ == nullptr) return StatusCode::InvalidInputError;
    // Done once all three model caches exist, as a null one would be skipped. Full caches made
    // further down pick the value up when they are created.
    SetFramesKeptBehind(FramesInSeconds(voice_->GetSamplingFrequency(), voice_->GetFramePeriod(), kSecondsKeptBehind));

    for (const auto builder : {&DnnSynthesizer::ConstructAlpha, &DnnSynthesizer::ConstructSpectrum}) {
        const StatusCode code = (this->*builder)(configuration);
        if (code != StatusCode::Success) return code;
    }
    for (const auto builder : {&DnnSynthesizer::ConstructBap, &DnnSynthesizer::ConstructLat}) {
        const StatusCode code = (this->*builder)();
        if (code != StatusCode::Success) return code;
    }

    // The output: the neural vocoder, or the excitation and the MLSA vocoder.
    const uint8_t vocoderType = neuralVocoder_ != nullptr ? neuralVocoder_->GetType() : kNoNeuralVocoder;
    StatusCode code = StatusCode::Success;
    // The neural vocoder needs a continuous log F0 first; the other types need an excitation
    // before their vocoder.
    if (vocoderType == kNeuralVocoder) {
        code = ConstructContinuousLf0();
        if (code != StatusCode::Success) return code;
        code = ConstructNeuralVocoder(configuration);
    } else if (vocoderType == kNoNeuralVocoder || vocoderType == kExcitationPrenet) {
        code = ConstructExcitation(configuration);
        if (code != StatusCode::Success) return code;
        code = ConstructVocoder(configuration);
    } else {
        // An unknown vocoder type is refused instead of falling back to another output.
        code = StatusCode::IoError;
    }
    if (code != StatusCode::Success) Reset();
    return code;
}

void DnnSynthesizer::SetFramesKeptBehind(uint64_t frames) {
    framesKeptBehind_ = frames;
    // The FFNN's outputs are one per state, and a state lasts a frame at
    // least: as many states kept behind cover as many frames.
    for (ExclusivePartialParameterCache<double>* cache : {ffnnCache_, cnn1Cache_, cnn2Cache_}) {
        // Only frames behind the reading position are limited; nothing ahead of it is dropped. At
        // 200 frames per second, ten seconds are 2000 frames.
        if (cache != nullptr) cache->SetKeepMargins(frames, ExclusivePartialParameterCache<double>::Unlimited);
    }
    for (ExclusiveFullParameterCache<double>* cache : fullCaches_) cache->SetKeepBehind(frames);
}

}  // namespace nwsinger2
