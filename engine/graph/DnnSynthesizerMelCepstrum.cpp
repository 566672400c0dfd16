/*
 * Builds the node chain that delivers the mel-cepstrum, one row per frame, and registers it under
 * "MGC". The column ranges come from the voice's features; the coefficients are sliced out of the
 * CNN2 cache and joined with the power from the registered "C0" parameter. Style multipliers,
 * style shifts and the optional filters then wrap the chain one after another, each reading from
 * the node before it. "C0", the pitch and the alpha cache must therefore be in place first.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/graph/PrefetchHorizon.h"
#include "engine/synthesizer/McepPowerDenormalizer.h"
#include "engine/synthesizer/SpectrumChanger.h"
#include "engine/synthesizer/StyleParameterNode.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// INPUT_EDITABLE_PARAMETER_TYPE "edited": the CNN2 model reads re-timed input.
constexpr uint32_t kEditedInput = 1;

// Where the power and the other mel-cepstral coefficients lie.
struct MelCepstrumLayout {
    // Half-open column ranges within the voice's whole feature row; the power range must hold
    // exactly one column.
    uint64_t powerBegin = 0;
    uint64_t powerEnd = 0;
    uint64_t coefficientsBegin = 0;
    uint64_t coefficientsEnd = 0;
    // True for the PMGC features, whose power and coefficients go through McepPowerDenormalizer
    // instead of being set side by side.
    bool powerForm = false;
};

}  // namespace

// Gives IoError when the voice has no usable mel-cepstrum feature, and LogicError when "MGC" is
// already registered.
StatusCode DnnSynthesizer::ConstructSpectrum(const SynthesisConfiguration& configuration) {
    MelCepstrumLayout layout;
    if (HasFeature("MGC0") || HasFeature("PMGC0")) {
        const std::string prefix = HasFeature("MGC0") ? "MGC" : "PMGC";
        layout.powerForm = prefix == "PMGC";
        std::tie(layout.powerBegin, layout.powerEnd) = voice_->GetFeatureRange(prefix + "0");
        std::tie(layout.coefficientsBegin, layout.coefficientsEnd) = voice_->GetFeatureRange(prefix + "1");
    } else if (HasFeature("MGC") || HasFeature("PMGC")) {
        const std::string name = HasFeature("MGC") ? "MGC" : "PMGC";
        layout.powerForm = name == "PMGC";
        const auto [begin, end] = voice_->GetFeatureRange(name);
        layout.powerBegin = begin;
        // Splits a joint feature at its first column: [5, 55) gives power [5, 6) and coefficients
        // [6, 55). The minimum keeps an empty range empty, so that the check below refuses it.
        layout.powerEnd = std::min(begin + 1, end);
        layout.coefficientsBegin = layout.powerEnd;
        layout.coefficientsEnd = end;
    } else {
        return StatusCode::IoError;
    }
    if (layout.powerEnd - layout.powerBegin != 1 || layout.coefficientsEnd <= layout.coefficientsBegin) {
        return StatusCode::IoError;
    }

    const DnnModel* cnn1 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN1, 0);
    const DnnModel* cnn2 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN2, 0);
    const uint64_t cnn1Width = cnn1 != nullptr ? cnn1->GetOutputDimensions() : 0;
    const uint64_t cnn2Width = cnn2 != nullptr ? cnn2->GetOutputDimensions() : 0;
    // Feature columns count CNN1's outputs first and CNN2's after them, so the slice begins at the
    // feature column less CNN1's width: with a CNN1 width of 5, column 6 is column 1 of the CNN2
    // cache.
    const uint64_t coefficientWidth = layout.coefficientsEnd - layout.coefficientsBegin;
    // Opening the mel-cepstrum opens the CNN2 model chain behind its cache.
    Node* coefficients = CreateSlicer(CreateCacheReader(cnn2Cache_, cursor_, cursor_), cnn2Width,
                                      layout.coefficientsBegin - cnn1Width, coefficientWidth);
    if (voice_->GetInputEditableParameterType() != kEditedInput) {
        coefficients = StretchAfterGeneration(coefficients, coefficientWidth);
    }

    // The power is taken from the "C0" stream, with whatever was applied to it there; the layout's
    // power range serves only to check the feature's shape.
    Node* power = FindParameter("C0");
    Node* node = nullptr;
    if (layout.powerForm) {
        if (power != nullptr && coefficients != nullptr) {
            node = AdoptNode(std::make_unique<McepPowerDenormalizer>(power, coefficients));
        }
    } else {
        node = CreateConcatenator({power, coefficients}, {1, coefficientWidth});
    }

    // The power term, column 0, is left to the C0 stream.
    if (node != nullptr && !voice_->GetMgcMultipliers().empty()) {
        auto multiplier = std::make_unique<StyleParameterMultiplier>(node, acousticRatio_.get());
        multiplier->SetFirstColumn(1);
        multiplier->SetStyleTables(voice_->GetMgcMultipliers());
        node = AdoptNode(std::move(multiplier));
    }
    // The shifter reads the multiplied node, so the shifts are not scaled by the multipliers.
    node = CreateStyleShifter(node, acousticRatio_.get(), voice_->GetMgcShifts(), 1);

    if (voice_->GetFirstHarmonicSuppression().IsEnabled()) {
        Node* pitch = FindParameter("LF0_WITH_VIBRATO");
        node = CreateFirstHarmonicSuppressor(node, CreateCacheReader(lf0Cache_, pitch, pitch),
                                             CreateCacheReader(alphaCache_, &labelHolder_, nullptr));
    }
    const uint64_t dimension = GetFeatureDimension("MGC");
    // Zero steps and an averaging rate of 1.0 together leave the changer out; either one differing
    // brings it in.
    if (node != nullptr &&
        (configuration.spectrumChangerNumSteps != 0 || configuration.spectrumChangerAveragingRate != 1.0)) {
        node = AdoptNode(std::make_unique<SpectrumChanger>(
            node, dimension, static_cast<double>(voice_->GetSamplingFrequency()), configuration.spectrumChangerNumSteps,
            configuration.spectrumChangerLogScaleStepFlag, configuration.spectrumChangerAveragingRate));
    }
    if (configuration.useGivenExcitation) {
        node = CreateMlsaCheck(node);
        const uint64_t frames = FramesInSeconds(voice_->GetSamplingFrequency(), voice_->GetFramePeriod(),
                                                configuration.excitationPrefetchingTime);
        // The prefetch spans at least two CNN2 segments: 100 frames with a segment of 200 become
        // 400. Zero frames turn prefetching off whatever the segment.
        const uint64_t segment = cnn2 != nullptr ? cnn2->GetSegmentLength() : 0;
        if (frames != 0) node = CreatePrefetcher(node, dimension, std::max(frames, 2 * segment), 6);
    }
    // A null node registers like any other, so a gap in the chain shows only when a reader looks
    // up "MGC", as ConstructNeuralVocoder does with its null check.
    return RegisterParameter("MGC", node) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
