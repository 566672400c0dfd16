/*
 * Builds the log F0 chain from the CNN1 cache to the registered "LF0" and "LF0_WITH_VIBRATO"
 * parameters. The model's output is re-timed, smoothed and shifted by style, drawn towards the
 * notes where the label has tones, then freed of its voicing column and offset per note. Caches
 * before and after each overwriter keep the generated and the edited values apart. "VIB" must be
 * registered beforehand for vibrato to be added, and the mel-cepstrum is built later because it
 * reads the cache filled in here.
 */
#include <memory>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/LabelBasedParameterShifter.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/synthesizer/ParameterNegativePositiveScaleChanger.h"
#include "engine/synthesizer/ParameterShifter.h"
#include "engine/synthesizer/PitchTuner.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/TunelessController.h"
#include "engine/synthesizer/VibratoAdder.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// The log F0 feature: the log F0 alone, or with a voicing value.
constexpr uint64_t kVoicedPitchWidth = 2;
constexpr double kVoicingThreshold = 0.5;

}  // namespace

// Leaves tune null and reports success when there is no cache; the caller must then test the
// pointer as well as the status.
StatusCode DnnSynthesizer::CreatePitchTuneReader(IParameterCache<double>* tuneCache, Node* firstReader, Node*& tune) {
    tune = nullptr;
    if (tuneCache == nullptr) return StatusCode::Success;
    // -1 reaches each code's lowest tune, 0 its own and 1 its highest.
    return CreateEmotionMix(
        tuneCache, {&DnnVoiceSettings::tune, &DnnVoiceSettings::minTune, &DnnVoiceSettings::maxTune},
        [firstReader]() { return firstReader; },
        [&](Node* reader, double value, double lowerScale, double upperScale) {
            // Scaling has to come before the shift: zero stays zero under either scale, so it
            // lands on the code's own value. With value 0.2 and scales 0.7 and 0.6, an input of -1
            // gives 0.2 - 0.7 = -0.5 and 1 gives 0.2 + 0.6 = 0.8.
            auto scaled = std::make_unique<ParameterNegativePositiveScaleChanger>(reader);
            scaled->SetScales(lowerScale, upperScale);
            auto shifter = std::make_unique<ParameterShifter<double>>(AdoptNode(std::move(scaled)));
            shifter->SetChange(0, value);
            return static_cast<Node*>(AdoptNode(std::move(shifter)));
        },
        tune);
}

// Gives IoError when the voice has no log F0 feature and LogicError when one of the names is
// already registered, so it can run only once per set of registries.
StatusCode DnnSynthesizer::ConstructPitch(const SynthesisConfiguration& configuration) {
    const auto [begin, end] = voice_->GetFeatureRange("LF0");
    if (begin == end) return StatusCode::IoError;
    const uint64_t width = end - begin;
    const DnnModel* cnn1 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN1, 0);
    const uint64_t cnn1Width = cnn1 != nullptr ? cnn1->GetOutputDimensions() : 0;
    // Stays null without a timing generator and is passed on to the nodes below as it is.
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;

    // The model's log F0 (and voicing), re-timed and smoothed, with the
    // styles' shifts.
    Node* pitch = StretchAfterGeneration(
        CreateSlicer(CreateCacheReader(cnn1Cache_, &labelHolder_, nullptr), cnn1Width, begin, width), width);
    // Only a two-column feature has its voicing in column 1, where the filter looks for it.
    if (width == kVoicedPitchWidth) {
        pitch = CreateVuvMedianFilter(pitch, width, 1, voice_->GetLf0VuvMajorityFilterSize(), kVoicingThreshold);
    }
    pitch = CreateStyleChangers(
        pitch, acousticRatio_.get(), ParameterChangerAccordingToStyle::kAdd,
        [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.lf0Shift; }, 0, 1);
    if (width != 1) {
        pitch = CreateStyleChangers(
            pitch, acousticRatio_.get(), ParameterChangerAccordingToStyle::kAdd,
            [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.vuvShift; }, 1, 2);
    }

    // With notes in the label: the user's pitch tune, mixed over the
    // emotions, draws the pitch towards the notes.
    const LabelContextExtractor& tone = configuration.toneExtractor;
    if (tone.IsValid()) {
        Node* change = CreateConstantPitchTuneChange();
        Node* original = CreateCacheReader(CreateFullCache(change, 1, 4, "ORIGINAL_PITCH_TUNE"), change, change);
        if (!RegisterParameter("ORIGINAL_PITCH_TUNE", original)) return StatusCode::LogicError;
        // The limits match the range that the emotion mix maps to each code's lowest and highest
        // tune. Without forced frame parameters the second cache reads the constant tune directly.
        if (configuration.forcedFrameParameters) {
            original = CreateBoundedOverwriter(original, "PITCH_TUNE", {-1.0}, {1.0});
        }
        IParameterCache<double>* tuneCache = CreateFullCache(original, 1, 5, "PITCH_TUNE");
        Node* edited = CreateCacheReader(tuneCache, original, original);
        if (!RegisterParameter("PITCH_TUNE", edited)) return StatusCode::LogicError;

        Node* tune = nullptr;
        const StatusCode mixed = CreatePitchTuneReader(tuneCache, edited, tune);
        if (mixed != StatusCode::Success) return mixed;
        // A missing input makes the pitch null instead of ending the construction here; the null
        // then travels through the later steps.
        if (pitch != nullptr && tune != nullptr) {
            auto controller = std::make_unique<TunelessController>(pitch, tune, timing, tone, width, 0);
            // The raw pointer must be taken before the move below, after which the unique_ptr is
            // empty.
            AddToReleaseStage(5, controller.get());
            pitch = AdoptNode(std::move(controller));
            const double reproducibility = voice_->GetPitchReproducibility();
            if (reproducibility != 1.0) {
                auto tuner = std::make_unique<PitchTuner>(pitch, timing, tone);
                // A reproducibility of 1.0 needs no tuner. If the tuner refuses the value it is
                // destroyed with its unique_ptr, and the pitch becomes null.
                pitch = tuner->SetReproducibility(reproducibility) ? AdoptNode(std::move(tuner)) : nullptr;
            }
        } else {
            pitch = nullptr;
        }
    }

    pitch = AttachGlobalParameterChanger(pitch, "LF0");
    if (width > 1) {
        // Keeps the log F0 together with its voicing before the next node drops the voicing
        // column, which is the last one: column 1 at width 2.
        lf0WithVuvCache_ = CreateFullCache(pitch, width, 4, "ORIGINAL_LF0_WITH_VUV");
        // Frames voiced less than half lose their log F0.
        pitch = CreateSequenceInverseInterpolator(CreateCacheReader(lf0WithVuvCache_, pitch, pitch), width - 1);
    }
    // The shifter is constructed directly, without a factory that would pass a null source
    // through, hence the check here.
    if (pitch != nullptr) {
        // The notes' own pitch offsets, stored with each label entry.
        pitch = AdoptNode(std::make_unique<LabelBasedParameterShifter>(
            pitch, timing, [](const ILabel& label, uint64_t entry) { return label.GetAuxiliaryTime(entry); }, 0));
    }
    // The first cache sits before the overwriter and the second after it, so an overwritten value
    // changes "LF0" but not "ORIGINAL_LF0".
    Node* original = CreateCacheReader(CreateFullCache(pitch, 1, 4, "ORIGINAL_LF0"), pitch, pitch);
    Node* edited = CreateOverwriter(original, "LF0");
    Node* lf0 = CreateCacheReader(CreateFullCache(edited, 1, 5, "LF0"), edited, edited);
    if (!RegisterParameter("LF0", lf0)) return StatusCode::LogicError;

    // Without vibrato the plain log F0 is used, so "LF0_WITH_VIBRATO" is registered in either
    // case.
    Node* withVibrato = lf0;
    Node* vibrato = FindParameter("VIB");
    if (lf0 != nullptr && vibrato != nullptr && voice_->GetSamplingFrequency() != 0) {
        // The last argument is the length of a frame in seconds: 240 samples at 48000 Hz make
        // 0.005. The check above keeps the division from a zero frequency.
        auto adder = std::make_unique<VibratoAdder>(
            lf0, vibrato,
            static_cast<double>(voice_->GetFramePeriod()) / static_cast<double>(voice_->GetSamplingFrequency()));
        AddToReleaseStage(5, adder.get());
        withVibrato = AdoptNode(std::move(adder));
    }
    // Kept as a member because ConstructSpectrum reads the pitch from it for the first harmonic's
    // suppression.
    lf0Cache_ = CreateFullCache(withVibrato, 1, 5, "LF0_WITH_VIBRATO");
    Node* reader = CreateCacheReader(lf0Cache_, withVibrato, withVibrato);
    return RegisterParameter("LF0_WITH_VIBRATO", reader) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
