/*
 * Turns the duration models of a set of HMM voices into the sources that one or two timing chains
 * read. Construct drives the work: for each kind of model, AssembleStream makes a converter per
 * voice, blends the voices of a language module and, with several modules, puts a language
 * selector on top. The two duration streams are then cached and read through per-chain readers,
 * while the realignment streams go straight to the main chain and the tuner. Parts refer to each
 * other by raw pointer and are kept in member lists until Clear, and sequence_ is the label and
 * timing source they share.
 */
#include "engine/timing/HmmTimingGenerator.h"

#include <utility>

#include "engine/synthesizer/HmmParameterInterpolator.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/InterpolationRatioConverter.h"
#include "engine/synthesizer/LanguageSelector.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/timing/ConverterFromPdfToParameter.h"
#include "engine/timing/LabelContextTransformer.h"
#include "engine/timing/ParameterModifier.h"
#include "engine/timing/TimingChainSettingsFrom.h"
#include "engine/timing/TimingGenerator.h"
#include "engine/timing/TimingTuner.h"
#include "engine/voice/HmmDuration.h"
#include "engine/voice/HmmModel.h"
#include "engine/voice/HmmVoice.h"

namespace nwsinger2 {

namespace {

constexpr uint8_t kHmmStatusSuccess = 0;
constexpr uint8_t kHmmStatusIoError = 2;
constexpr uint8_t kHmmStatusInvalidInput = 5;
// The label-format kind of singer labels whose score flags are written as
// 32 binary digits, and the voice type that reads them as eight hex digits.
constexpr int32_t kBinaryScoreFlagLabelKind = 2;
constexpr int kHexScoreFlagVoiceType = 1;

// The number is a Model enumerator cast by AssembleStream, so the enumerators and these cases have
// to change together. Any number other than 0, 1 or 2 gets the last model.
const HmmModel& ModelOf(const HmmVoice& voice, int model) {
    const HmmDuration& duration = voice.GetDuration();
    switch (model) {
    case 0: return duration.GetDurationModel();
    case 1: return duration.GetPseudoDurationModel();
    case 2: return duration.GetRealignmentModelC();
    default: return duration.GetRealignmentModelS();
    }
}

}  // namespace

HmmTimingGenerator::HmmTimingGenerator(const HmmVoiceSetManager* voices, const LabelAnalyzer* analyzer,
                                       ILabelHolder* labelSource, IInterpolationRatio* ratio)
    : DualTimingChains("HmmTimingGenerator", labelSource), voices_(voices), analyzer_(analyzer), ratio_(ratio) {}

HmmTimingGenerator::~HmmTimingGenerator() { Clear(); }

// Chains go first because they point at readers, caches and streams. The owned parts are popped
// from the back, so a part built on earlier ones, such as an interpolator over its converters, is
// destroyed before them.
void HmmTimingGenerator::Clear() {
    ClearChains();
    durationCache_ = nullptr;
    // Construct tests this pointer to learn whether phoneme durations exist, so a stale value
    // would make it build readers on a destroyed cache.
    phonemeCache_ = nullptr;
    ratioConverters_.clear();
    while (!nodes_.empty()) nodes_.pop_back();
    while (!transformers_.empty()) transformers_.pop_back();
    while (!caches_.empty()) caches_.pop_back();
    labelKind_ = 0;
}

// Without voices the call is refused before Clear, so the earlier chains survive. A later failure
// has already dropped them, and what was built up to that point stays owned until the next Clear.
StatusCode HmmTimingGenerator::Construct(const SynthesisConfiguration& configuration) {
    if (voices_ == nullptr || voices_->GetModuleCount() == 0) return StatusCode(kHmmStatusInvalidInput);
    Clear();
    // Set after Clear, which zeroes it, and before the first AssembleStream, whose converters
    // depend on it.
    labelKind_ = configuration.labelKind;
    const bool realign = configuration.realignTiming;

    IRandomAccessParameter<double>* core = nullptr;
    if (realign) {
        core = AssembleStream(Model::RealignmentCore, false, configuration);
        if (core == nullptr) return StatusCode(kHmmStatusIoError);
    }

    const HmmVoiceSet& firstSet = voices_->GetModule(0)->GetVoiceSet();
    if (firstSet.GetVoiceCount() == 0) return StatusCode(kHmmStatusInvalidInput);
    const HmmVoice& firstVoice = firstSet.GetVoice(0);
    // The first voice of the first module fixes the state count for both chains, so the other
    // voices have to agree with it.
    statesPerPhoneme_ = firstVoice.GetGlobalOptions().stateCount;
    if (statesPerPhoneme_ == 0) return StatusCode(kHmmStatusInvalidInput);
    stretchAfterGeneration_ = configuration.stretchAfterGeneration;

    IRandomAccessParameter<double>* durations = AssembleStream(Model::StateDuration, true, configuration);
    if (durations == nullptr) return StatusCode(kHmmStatusInvalidInput);
    durationCache_ = MakeCache(durations, firstVoice.GetDuration().GetDurationModel());

    // Unlike the state durations, this stream is optional: on null no cache is made and the chains
    // receive a null phoneme reader.
    IRandomAccessParameter<double>* phonemeDurations = AssembleStream(Model::PhonemeDuration, true, configuration);
    if (phonemeDurations != nullptr) {
        phonemeCache_ = MakeCache(phonemeDurations, firstVoice.GetDuration().GetPseudoDurationModel());
    }

    if (realign) {
        IRandomAccessParameter<double>* shift = AssembleStream(Model::RealignmentShift, false, configuration);
        // A missing shift stream is not an error, whereas a missing core stream has already ended
        // the call.
        if (shift != nullptr) tuner_ = Own(std::make_unique<TimingTuner>(shift, &sequence_, 0));
    }

    auto* durationReader =
        Own(std::make_unique<ParameterCacheReader<double>>(durationCache_, labelSource_, durations));
    ParameterCacheReader<double>* phonemeReader = nullptr;
    if (phonemeCache_ != nullptr) {
        phonemeReader =
            Own(std::make_unique<ParameterCacheReader<double>>(phonemeCache_, labelSource_, phonemeDurations));
    }

    const TimingChainSettings settings = TimingChainSettingsFrom(configuration);
    mainChain_ = std::make_unique<TimingGenerator>(labelSource_, ratio_, statesPerPhoneme_, std::vector<double>(),
                                                   durationReader, phonemeReader, tuner_, core);
    const StatusCode mainStatus = mainChain_->Construct(settings, false);
    if (mainStatus.GetCode() != kHmmStatusSuccess) return mainStatus;

    if (stretchAfterGeneration_) {
        // The second chain has its own readers but shares the caches, so statistics held there
        // serve both chains. It gets neither tuner nor core stream.
        auto* secondDurations = Own(std::make_unique<ParameterCacheReader<double>>(durationCache_, labelSource_));
        ParameterCacheReader<double>* secondPhonemes = nullptr;
        if (phonemeCache_ != nullptr) {
            secondPhonemes = Own(std::make_unique<ParameterCacheReader<double>>(phonemeCache_, labelSource_));
        }
        secondChain_ = std::make_unique<TimingGenerator>(labelSource_, ratio_, statesPerPhoneme_,
                                                         std::vector<double>(), secondDurations, secondPhonemes,
                                                         nullptr, nullptr);
        return secondChain_->Construct(settings, true);
    }
    return StatusCode(kHmmStatusSuccess);
}

// Gives null when a module has no voices, when none of its voices has the model, or when its
// interpolator is refused. With two modules of one and three voices, the first contributes its
// lone converter or modifier, the second an interpolator over three entries, and the selector
// holds both under their language ids.
IRandomAccessParameter<double>* HmmTimingGenerator::AssembleStream(Model model, bool withModifiers,
                                                                   const SynthesisConfiguration& configuration) {
    auto selector = std::make_unique<LanguageSelector>(labelSource_, &sequence_);
    const uint64_t moduleCount = voices_->GetModuleCount();
    IRandomAccessParameter<double>* moduleStream = nullptr;
    for (uint64_t m = 0; m < moduleCount; ++m) {
        const HmmVoiceSetManager::LanguageModule& module = *voices_->GetModule(m);
        const HmmVoiceSet& set = module.GetVoiceSet();
        if (set.GetVoiceCount() == 0) return nullptr;
        std::vector<IRandomAccessParameter<double>*> entries;
        bool anyEntry = false;
        for (uint64_t v = 0; v < set.GetVoiceCount(); ++v) {
            const HmmVoice& voice = set.GetVoice(v);
            const HmmModel& hmm = ModelOf(voice, static_cast<int>(model));
            IRandomAccessParameter<double>* entry = MakeConverter(hmm, voice.GetVoiceType(), configuration);
            if (entry != nullptr && withModifiers && configuration.parameterModification) {
                const HmmDuration::ModifierList& modifiers =
                    model == Model::StateDuration ? voice.GetDuration().GetDurationModifiers()
                                                  : voice.GetDuration().GetPseudoDurationModifiers();
                if (!modifiers.empty()) {
                    auto modifier = std::make_unique<ParameterModifier>(entry, &sequence_);
                    // The rules are passed as raw pointers and stay the voice's property, so the
                    // voices must outlive this stream. They are pushed in list order.
                    for (const auto& rule : modifiers) modifier->PUshModifier(rule.get());
                    entry = Own(std::move(modifier));
                }
            }
            anyEntry = anyEntry || entry != nullptr;
            // A voice without the model still takes its place as a null entry, which keeps the
            // entries in line with the voice numbers.
            entries.push_back(entry);
        }
        if (!anyEntry) return nullptr;
        // A single voice needs no blending, so here neither the ratio source nor the module's
        // duration codes are consulted. The entry cannot be null, since anyEntry was just checked.
        moduleStream = entries.size() == 1 ? entries.front() : MakeInterpolator(entries, module, configuration);
        if (moduleStream == nullptr) return nullptr;
        if (moduleCount > 1) selector->SetGenerator(module.GetLanguageId(), moduleStream);
    }
    // With one module the selector was never filled, and it is discarded on return.
    if (moduleCount == 1) return moduleStream;
    return Own(std::move(selector));
}

// A model without PDF values gives null, which AssembleStream treats as a voice lacking this
// model.
IRandomAccessParameter<double>* HmmTimingGenerator::MakeConverter(const HmmModel& model, int voiceType,
                                                                  const SynthesisConfiguration& configuration) {
    if (model.GetPdfValues().empty()) return nullptr;
    ITimingGenerator* labelHolder = &sequence_;
    ITimingInfoGetter* timing = &sequence_;
    if (labelKind_ == kBinaryScoreFlagLabelKind && voiceType == kHexScoreFlagVoiceType) {
        auto transformer = std::make_unique<LabelContextTransformer>(&sequence_);
        transformer->AddScoreFlagConversions(
            {&configuration.prevPrevScoreFlagsExtractor, &configuration.prevScoreFlagsExtractor,
             &configuration.currentScoreFlagsExtractor, &configuration.nextScoreFlagsExtractor,
             &configuration.nextNextScoreFlagsExtractor});
        // The transformer replaces sequence_ in both roles, so the converter sees labels and
        // timing from the same object. These raw pointers stay valid after the move below, which
        // hands over ownership without relocating the object.
        labelHolder = transformer.get();
        timing = transformer.get();
        transformers_.push_back(std::move(transformer));
    }
    return Own(std::make_unique<ConverterFromPdfToParameter>(labelHolder, timing, model));
}

// Without duration codes the ratio source must supply one ratio per voice; with codes it must
// supply one per code vector, and a converter stands between it and the interpolator. Three voices
// thus need three ratios, but with four code vectors they need four. Any other number gives null.
IRandomAccessParameter<double>* HmmTimingGenerator::MakeInterpolator(
    const std::vector<IRandomAccessParameter<double>*>& entries, const HmmVoiceSetManager::LanguageModule& module,
    const SynthesisConfiguration& configuration) {
    if (ratio_ == nullptr) return nullptr;
    IInterpolationRatio* ratio = ratio_;
    uint64_t required = entries.size();
    const HmmVoiceSetManager::Vectors& codes = module.GetDurationCodes();
    if (!codes.empty()) {
        auto converter = std::make_unique<InterpolationRatioConverter>(ratio_);
        if (!converter->SetMatrix(codes)) return nullptr;
        ratio = converter.get();
        ratioConverters_.push_back(std::move(converter));
        required = codes.size();
    }
    if (required != ratio_->GetNumRatios()) return nullptr;
    auto interpolator = std::make_unique<HmmParameterInterpolator>(
        ratio, &sequence_, configuration.unbiasedInterpolationRatioForTiming);
    for (IRandomAccessParameter<double>* entry : entries) interpolator->PushBackGenerator(entry);
    return Own(std::move(interpolator));
}

// A row holds a mean and a variance for each vector element, plus one value for an MSD model: a
// vector length of 5 gives 10 values, or 11 with MSD. The width is taken from the model passed in,
// so the stream has to deliver rows of that size.
ExclusiveFullParameterCache<double>* HmmTimingGenerator::MakeCache(IRandomAccessParameter<double>* stream,
                                                                     const HmmModel& model) {
    const uint64_t width = 2 * uint64_t{model.GetVectorLength()} + (model.IsMsd() ? 1 : 0);
    auto cache = std::make_unique<ExclusiveFullParameterCache<double>>(stream, width, nullptr, 0);
    ExclusiveFullParameterCache<double>* raw = cache.get();
    // This list only refers to the cache; caches_ owns it.
    generationReleasers_.push_back(raw);
    caches_.push_back(std::move(cache));
    return raw;
}

// Refused while there is no tuner. Construct makes one when timing is realigned and the shift
// stream could be assembled.
bool HmmTimingGenerator::SetBasicTimingGaps(const std::vector<std::string>& entries) {
    return tuner_ != nullptr && tuner_->SetBasicTimingGaps(entries);
}

bool HmmTimingGenerator::SetTimingReproducibility(double reproducibility) {
    return tuner_ != nullptr && tuner_->SetTimingReproducibility(reproducibility);
}

bool HmmTimingGenerator::SetSpeedRatioList(const std::vector<double>& list) {
    if (mainChain_ == nullptr) return false;
    // The second chain is asked first, so its refusal leaves the main chain's list unchanged.
    if (secondChain_ != nullptr && !secondChain_->SetSpeedRatioList(list)) return false;
    return mainChain_->SetSpeedRatioList(list);
}

}  // namespace nwsinger2
