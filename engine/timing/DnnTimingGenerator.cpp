/*
 * Builds the node graph that gives a voice its duration statistics and hands it to the timing
 * chains. Label features and voice codes are joined into one input row per phoneme, pass through
 * the network and the crossfader and land in one cache; slices of the cached rows then feed the
 * main chain and, if wanted, a second one. The nodes point to each other without owning, so Clear
 * must take the graph down from its readers to its sources, and Construct starts with it. The
 * release list filled here is what the base class uses to drop cached rows.
 */
#include "engine/timing/DnnTimingGenerator.h"

#include <map>
#include <utility>

#include "engine/synthesizer/CodeGenerator.h"
#include "engine/synthesizer/ConstCodeGenerator.h"
#include "engine/synthesizer/Crossfader.h"
#include "engine/synthesizer/LanguageSelector.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/ParameterCombiner.h"
#include "engine/synthesizer/ParameterConcatenator.h"
#include "engine/synthesizer/ParameterSlicer.h"
#include "engine/synthesizer/PositionController.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/timing/DnnRealignmentScore.h"
#include "engine/timing/ParameterModifier.h"
#include "engine/timing/TimingChainSettingsFrom.h"
#include "engine/timing/TimingGenerator.h"
#include "engine/timing/TimingTuner.h"
#include "engine/voice/DnnDurationModifier.h"
#include "engine/voice/DnnLabelConverter.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnModuleManager.h"
#include "engine/voice/DnnParameterConverter.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/IDnnLabelCompiler.h"

namespace nwsinger2 {

namespace {

constexpr uint8_t kStatusSuccess = 0;
constexpr uint8_t kStatusIoError = 2;
constexpr uint8_t kStatusInvalidInput = 5;

// An empty list counts as width 0, which makes Construct leave that kind of code out of the input
// row.
uint64_t FirstWidth(const DnnVoiceSettings::Vectors& codes) { return codes.empty() ? 0 : codes.front().size(); }

}  // namespace

DnnTimingGenerator::DnnTimingGenerator(const DnnVoice* voice, const LabelAnalyzer* analyzer, ILabelHolder* labelSource,
                                       IInterpolationRatio* ratio, IInterpolationRatio* styleRatio)
    : DualTimingChains("DnnTimingGenerator", labelSource),
      voice_(voice),
      analyzer_(analyzer),
      ratio_(ratio),
      styleRatio_(styleRatio) {}

// The chains belong to the base class, and derived members are destroyed first, so without this
// call the chains would outlive the nodes they point to.
DnnTimingGenerator::~DnnTimingGenerator() { Clear(); }

// The realignment reads the cached rows through the tuner, which changes
// each by its own entry's contexts alone: its differences for the rows the
// cache keeps stay too (see RealignmentRowsNotice).
void DnnTimingGenerator::KeepGenerationOutside(uint64_t changedFrom, uint64_t changedTo) {
    if (durationCache_ == nullptr) return;
    constexpr uint64_t kNone = ExclusiveFullParameterCache<double>::Unlimited;
    // The starting values keep nothing at either end. They stand when there is no crossfader to
    // ask, and each end also keeps its value when the change reaches that end of the song.
    uint64_t before = 0;
    uint64_t from = kNone;
    if (crossfader_ != nullptr) {
        if (changedFrom > 0) before = crossfader_->FramesUnchangedBefore(changedFrom);
        if (changedTo != kChangedToTheEnd) from = crossfader_->FramesUnchangedFrom(changedTo);
    }
    // Both get the same bounds, so the realignment never keeps differences for rows the cache has
    // dropped.
    durationCache_->KeepOnRelease(before, from);
    realignmentNotice_.KeepOnRelease(before, from);
}

// The realignment's core scores match patterns against each entry's contexts
// and nothing else.
void DnnTimingGenerator::KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
    if (mainChain_ != nullptr) mainChain_->KeepCoreScoresOutside(changedFrom, sameAtEnd, oldSize);
}

// The order matters. ClearChains runs first because it calls releasers that live among the nodes
// and caches, and because the chains read the nodes. The nodes go from the back, so a node leaves
// before the earlier ones it was built on, and the caches follow once their readers are gone.
void DnnTimingGenerator::Clear() {
    ClearChains();
    // The main chain has just been destroyed, so the notice must let go of its pointer to it.
    realignmentNotice_.Follow(nullptr);
    realignmentNotice_.KeepOnRelease(0, RealignmentRowsNotice::kNone);
    engine_.Clear();
    while (!nodes_.empty()) nodes_.pop_back();
    while (!caches_.empty()) caches_.pop_back();
    durationCache_ = nullptr;
    crossfader_ = nullptr;
    modelInput_ = nullptr;
    outputWidth_ = 0;
    inputWidth_ = 0;
}

// Returns at the first failure and leaves what was built so far in place; the next Clear, from
// another Construct or the destructor, takes it down.
StatusCode DnnTimingGenerator::Construct(const SynthesisConfiguration& configuration) {
    Clear();
    stretchAfterGeneration_ = configuration.stretchAfterGeneration;
    if (voice_ == nullptr) return StatusCode(kStatusInvalidInput);
    statesPerPhoneme_ = voice_->GetNumStates();
    if (statesPerPhoneme_ == 0) return StatusCode(kStatusInvalidInput);
    const uint64_t n = statesPerPhoneme_;

    const DnnModuleManager& modules = voice_->GetModuleManager();
    DnnModel* model = modules.GetModel(DnnModuleKind::DURNN, 0);
    if (model == nullptr) return StatusCode(kStatusInvalidInput);
    const StatusCode engineStatus = engine_.Set(model);
    if (engineStatus.GetCode() != kStatusSuccess) return engineStatus;

    DnnRealignmentScore* score = nullptr;
    const bool realign = configuration.realignTiming;
    if (realign) {
        // The analyzer is needed for realignment alone, so a null one is accepted when realignment
        // is off.
        if (analyzer_ == nullptr) return StatusCode(kStatusIoError);
        auto made = std::make_unique<DnnRealignmentScore>(&sequence_, *analyzer_, labelSource_);
        // On refusal the score is freed here, since it joins the owned nodes only after its
        // patterns are accepted.
        if (!made->SetCorePatterns(voice_->GetRalCorePhonemes())) return StatusCode(kStatusIoError);
        score = Own(std::move(made));
    }

    // The label features of each phoneme.
    auto* positions = Own(std::make_unique<PositionController>(labelSource_, &sequence_));
    const IDnnLabelCompiler* compiler = modules.GetLabelCompiler(DnnModuleKind::DURNN, 0);
    DnnLabelConverter* labels = nullptr;
    uint64_t featureCount = 0;
    if (compiler != nullptr) {
        featureCount = compiler->GetSize();
        labels = Own(std::make_unique<DnnLabelConverter>(compiler, positions, &sequence_));
        labels->PushBackRange(0, featureCount);
    }

    // The duration codes after them: style, emotion, speaker.
    const DnnVoiceSettings& first = voice_->GetLanguageSettings(0);
    const uint64_t speakerWidth = first.durationSpeakerCode.size();
    const uint64_t emotionWidth = FirstWidth(first.durationEmotionCodes);
    const uint64_t styleWidth = FirstWidth(first.durationStyleCodes);
    const uint64_t codeWidth = styleWidth + emotionWidth + speakerWidth;
    IRandomAccessParameter<double>* input = labels;
    // The codes stand side by side and the end column is exclusive: with style width 3, emotion 2
    // and speaker 4, style takes columns 0 to 2, emotion 3 and 4, speaker 5 to 8. A kind of width
    // 0 gets no stream and takes no column.
    if (codeWidth > 0) {
        auto* driver = Own(std::make_unique<PositionController>(labelSource_, &sequence_));
        auto* combiner = Own(std::make_unique<ParameterCombiner<double>>());
        combiner->PushBackGenerator(driver, 0, codeWidth);
        if (styleWidth > 0) {
            combiner->PushBackGenerator(MakeCodeStream(CodeKind::Style, styleWidth, driver), 0, styleWidth);
        }
        if (emotionWidth > 0) {
            combiner->PushBackGenerator(MakeCodeStream(CodeKind::Emotion, emotionWidth, driver), styleWidth,
                                        styleWidth + emotionWidth);
        }
        if (speakerWidth > 0) {
            combiner->PushBackGenerator(MakeCodeStream(CodeKind::Speaker, speakerWidth, driver),
                                        styleWidth + emotionWidth, codeWidth);
        }
        auto* concatenator = Own(std::make_unique<ParameterConcatenator<double>>());
        concatenator->PushBackGenerator(labels, featureCount);
        // The codes follow the label features, so their first column in the joined row is
        // featureCount.
        concatenator->PushBackGenerator(combiner, codeWidth);
        input = concatenator;
    }

    IRandomAccessParameter<double>* states = nullptr;
    IRandomAccessParameter<double>* phonemes = nullptr;
    modelInput_ = input;
    if (input != nullptr) {
        inputWidth_ = featureCount + codeWidth;
        outputWidth_ = model->GetOutputDimensions();
        auto* converter = Own(std::make_unique<DnnParameterConverter>(
            &engine_, input, &sequence_, 0, model->GetInputDimensions(), outputWidth_, 1, "DURNN"));
        auto* crossfader = Own(
            std::make_unique<Crossfader>(converter, &sequence_, outputWidth_, model->GetSegmentLength(), 0));
        crossfader_ = crossfader;
        // Releasers run in the order they are added: the crossfader, then the cache filled from
        // it, then the realignment notice if there is a tuner.
        generationReleasers_.push_back(crossfader);
        auto cache = std::make_unique<ExclusiveFullParameterCache<double>>(crossfader, outputWidth_, nullptr, 0);
        // Ownership moves to caches_ below, so the plain pointer is taken first. Slice reads this
        // member, so it must be set before the first slice is made.
        durationCache_ = cache.get();
        generationReleasers_.push_back(durationCache_);
        caches_.push_back(std::move(cache));

        // A row holds n state means, n state variances, then the phoneme's mean and variance: with
        // n = 5 the states take columns 0 to 9 and the phoneme 10 and 11. This is the one slice
        // that names the crossfader as label holder and opener; the others share the cache and
        // pass no opener.
        states = Slice(0, 2 * n, crossfader, crossfader);
        IRandomAccessParameter<double>* pair = Slice(2 * n, 2, labelSource_, nullptr);
        // With realignment the phoneme pair goes to the tuner and phonemes stays null; without it
        // the pair goes straight to the main chain.
        if (realign) {
            auto tuner = std::make_unique<TimingTuner>(pair, &sequence_, 0);
            const std::vector<std::string>& gaps = voice_->GetBasicTimingGaps();
            // An empty gap list is not passed on and counts as accepted.
            bool accepted = gaps.empty() || tuner->SetBasicTimingGaps(gaps);
            accepted = accepted && tuner->SetTimingReproducibility(voice_->GetTimingReproducibility());
            // A refused setting drops the tuner but does not fail Construct. HasTimingTuner then
            // answers false, and SetTimingTune and GetTimingTune throw.
            if (accepted) tuner_ = Own(std::move(tuner));
        } else {
            phonemes = pair;
        }
        // The rules work on the slices, so the cache keeps the network's own rows and the second
        // chain can slice them again and apply the rules for itself.
        states = Modified(states, false, configuration);
        if (phonemes != nullptr) phonemes = Modified(phonemes, true, configuration);
    }

    const TimingChainSettings settings = TimingChainSettingsFrom(configuration);
    mainChain_ = std::make_unique<TimingGenerator>(labelSource_, ratio_, n, voice_->GetSpeedRatios(), states,
                                                   phonemes, tuner_, score);
    const StatusCode mainStatus = mainChain_->Construct(settings, false);
    if (mainStatus.GetCode() != kStatusSuccess) return mainStatus;
    if (tuner_ != nullptr) {
        // The notice has work only when a tuner exists; it follows the main chain, which must
        // therefore be made before it.
        realignmentNotice_.Follow(mainChain_.get());
        generationReleasers_.push_back(&realignmentNotice_);
    }

    if (stretchAfterGeneration_) {
        IRandomAccessParameter<double>* secondStates = nullptr;
        IRandomAccessParameter<double>* secondPhonemes = nullptr;
        // The second chain reads the same cached rows through slices of its own. It gets neither
        // tuner nor score, and with realignment on it gets no phoneme statistics either.
        if (durationCache_ != nullptr) {
            secondStates = Modified(Slice(0, 2 * n, labelSource_, nullptr), false, configuration);
            if (!realign) secondPhonemes = Modified(Slice(2 * n, 2, labelSource_, nullptr), true, configuration);
        }
        secondChain_ = std::make_unique<TimingGenerator>(labelSource_, ratio_, n, voice_->GetSpeedRatios(),
                                                         secondStates, secondPhonemes, nullptr, nullptr);
        const StatusCode secondStatus = secondChain_->Construct(settings, true);
        if (secondStatus.GetCode() != kStatusSuccess) return secondStatus;
    }
    return StatusCode(kStatusSuccess);
}

// Gives a view of some columns of the cached rows, with its own reader. durationCache_ and
// outputWidth_ must be set before the call.
IRandomAccessParameter<double>* DnnTimingGenerator::Slice(uint64_t begin, uint64_t length, ILabelHolder* labelHolder,
                                                          IParameterOpener* opener) {
    auto* reader =
        Own(std::make_unique<ParameterCacheReader<double>>(durationCache_, labelHolder, opener, "DURNN"));
    auto slicer = std::make_unique<ParameterSlicer<double>>(reader, outputWidth_);
    slicer->Set(begin, length);
    return Own(std::move(slicer));
}

// Wraps the stream only if there is a rule to apply; otherwise the same pointer comes back and the
// unused modifier is freed. The phoneme statistics and the state statistics each have their own
// rule list.
IRandomAccessParameter<double>* DnnTimingGenerator::Modified(IRandomAccessParameter<double>* stream, bool phonemeLevel,
                                                             const SynthesisConfiguration& configuration) {
    if (!configuration.parameterModification) return stream;
    const DnnVoice::DurationModifierList& list =
        phonemeLevel ? voice_->GetPhonemeDurationModifiers() : voice_->GetDurationModifiers();
    auto modifier = std::make_unique<ParameterModifier>(stream, &sequence_);
    bool any = false;
    for (const auto& rule : list) {
        if (rule == nullptr) continue;
        // The modifier gets plain pointers to rules that the voice holds, so the voice must
        // outlive the nodes.
        modifier->PUshModifier(rule.get());
        any = true;
    }
    return any ? Own(std::move(modifier)) : stream;
}

// Makes one node per language and puts a selector over them only when there are several. If one
// language cannot supply its codes the whole stream is null; nodes already made stay owned,
// unread, until Clear.
IRandomAccessParameter<double>* DnnTimingGenerator::MakeCodeStream(CodeKind kind, uint64_t width,
                                                                   PositionController* driver) {
    std::vector<int32_t> languages = voice_->GetLanguageIds();
    // A voice that lists no language is read as having language 0 alone.
    if (languages.empty()) languages.push_back(0);
    std::map<int32_t, IRandomAccessParameter<double>*> nodes;
    for (int32_t language : languages) {
        IRandomAccessParameter<double>* node =
            MakeCodeNode(kind, width, voice_->GetLanguageSettings(language), driver);
        if (node == nullptr) return nullptr;
        nodes[language] = node;
    }
    if (languages.size() == 1) return nodes.begin()->second;
    auto selector = std::make_unique<LanguageSelector>(labelSource_, &sequence_);
    for (const auto& [language, node] : nodes) selector->SetGenerator(language, node);
    return Own(std::move(selector));
}

// A speaker code is a constant row, while style and emotion codes are mixed by an interpolation
// ratio. Null means that the settings hold no usable code of this kind.
IRandomAccessParameter<double>* DnnTimingGenerator::MakeCodeNode(CodeKind kind, uint64_t width,
                                                                 const DnnVoiceSettings& settings,
                                                                 PositionController* driver) {
    if (kind == CodeKind::Speaker) {
        // The speaker code must fill exactly the columns reserved from language 0.
        if (settings.durationSpeakerCode.empty() || settings.durationSpeakerCode.size() != width) return nullptr;
        return Own(std::make_unique<ConstCodeGenerator>(driver, width, settings.durationSpeakerCode));
    }
    const DnnVoiceSettings::Vectors& codes =
        kind == CodeKind::Style ? settings.durationStyleCodes : settings.durationEmotionCodes;
    // Style has a ratio of its own; emotion follows the general one. A missing ratio yields no
    // node, as there is nothing to mix the codes with.
    IInterpolationRatio* ratio = kind == CodeKind::Style ? styleRatio_ : ratio_;
    if (codes.empty() || ratio == nullptr) return nullptr;
    auto node = std::make_unique<CodeGenerator>(driver, ratio, FirstWidth(codes));
    for (uint64_t i = 0; i < codes.size(); ++i) {
        if (!node->SetCode(i, codes[i])) return nullptr;
    }
    return Own(std::move(node));
}

}  // namespace nwsinger2
