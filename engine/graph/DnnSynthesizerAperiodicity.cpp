/*
 * Builds the "BAP" and "LAT" parameters as column slices of the second model's cached output, so
 * cnn2Cache_ has to exist before either method runs. Feature ranges count columns across both
 * models' outputs, CNN1's first, and subtracting CNN1's width gives the column within CNN2. Unless
 * the voice has edited input, the slice then goes through StretchAfterGeneration. Each finished
 * chain is registered under its name.
 */
#include <memory>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/BapParameterShifter.h"
#include "engine/synthesizer/McepBapConverter.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// The band aperiodicity of the mixed excitations.
constexpr uint64_t kBandCount = 22;
// INPUT_EDITABLE_PARAMETER_TYPE "edited": the CNN2 model reads re-timed input.
constexpr uint32_t kEditedInput = 1;

// A missing model counts as zero columns.
uint64_t OutputWidth(const DnnVoice& voice, DnnModuleKind kind) {
    const DnnModel* model = voice.GetModuleManager().GetModel(kind, 0);
    return model != nullptr ? model->GetOutputDimensions() : 0;
}

}  // namespace

StatusCode DnnSynthesizer::ConstructBap() {
    if (!HasFeature("BAP") && !HasFeature("BAP1")) return StatusCode::IoError;
    const auto [bapBegin, bapEnd] = voice_->GetFeatureRange(HasFeature("BAP") ? "BAP" : "BAP1");
    const uint64_t bapWidth = bapEnd - bapBegin;
    const uint64_t cnn1Width = OutputWidth(*voice_, DnnModuleKind::CNN1);
    const uint64_t cnn2Width = OutputWidth(*voice_, DnnModuleKind::CNN2);
    // With edited input CNN2 already ran on the output timing, so stretching its slices again
    // would apply the timing twice.
    const bool original = voice_->GetInputEditableParameterType() != kEditedInput;
    Node* reader = CreateCacheReader(cnn2Cache_, &labelHolder_, nullptr);

    Node* node = nullptr;
    if (!HasFeature("BAP0")) {
        // The band form: the user's huskiness moves the middle bands.
        if (bapWidth != kBandCount) return StatusCode::IoError;
        // With a CNN1 width of 60 and a range starting at 100, the slice starts at CNN2 column 40.
        node = CreateSlicer(reader, cnn2Width, bapBegin - cnn1Width, kBandCount);
        if (original) node = StretchAfterGeneration(node, kBandCount);
        Node* shift = CreateScaleConverter(FindParameter("HUSKY"), -1.0, 0, 1);
        if (node != nullptr && shift != nullptr) {
            auto shifter = std::make_unique<BapParameterShifter>(node, shift);
            // A refused index range drops the whole chain rather than passing unshifted bands on.
            if (!shifter->SetIndexRange(voice_->GetBapShiftBeginIndex(), voice_->GetBapShiftEndIndex())) {
                node = nullptr;
            } else {
                shifter->SetLowerLimit(0.0);
                shifter->SetUpperLimit(1.0);
                node = AdoptNode(std::move(shifter));
            }
        }
    } else {
        // The mel-cepstral form: the edited huskiness replaces the first
        // coefficient, then the coefficients become bands.
        const uint64_t firstWidth = GetFeatureWidth("BAP0");
        // The concatenation below puts exactly one huskiness column in front, so a wider first
        // feature cannot be replaced.
        if (firstWidth != 1) return StatusCode::InvalidInputError;
        node = CreateSlicer(reader, cnn2Width, bapBegin - cnn1Width, bapWidth);
        if (original) node = StretchAfterGeneration(node, bapWidth);
        // As firstWidth is 1, a bapWidth of 24 gives members of 1 and 24 columns, 25 coefficients
        // in all.
        node = CreateConcatenator({CreateScaleConverter(FindParameter("HUSKY"), -1.0, 0, 1), node},
                                  {1, firstWidth + bapWidth - 1});
        // The coefficients become bands only for a dimension of 22; otherwise they pass on as they
        // are.
        if (node != nullptr && GetBapDimension() == kBandCount && firstWidth + bapWidth != 0) {
            node = AdoptNode(
                std::make_unique<McepBapConverter>(node, McepBapConverter::kLogistic, firstWidth + bapWidth, 0));
        }
    }
    const DnnModel* cnn2 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN2, 0);
    // Two CNN2 segments are read ahead; a horizon of 0 makes CreatePrefetcher return the node
    // itself.
    const uint64_t horizon = cnn2 != nullptr ? 2 * cnn2->GetSegmentLength() : 0;
    if (node != nullptr && innerWorkers_) node = CreatePrefetcher(node, GetBapDimension(), horizon, 5);
    return RegisterParameter("BAP", node) ? StatusCode::Success : StatusCode::LogicError;
}

StatusCode DnnSynthesizer::ConstructLat() {
    // Unlike the band aperiodicity, this feature is optional: a voice without it succeeds and
    // registers nothing.
    if (!HasFeature("LAT")) return StatusCode::Success;
    const auto [begin, end] = voice_->GetFeatureRange("LAT");
    const uint64_t cnn1Width = OutputWidth(*voice_, DnnModuleKind::CNN1);
    Node* node = CreateSlicer(CreateCacheReader(cnn2Cache_, &labelHolder_, nullptr),
                              OutputWidth(*voice_, DnnModuleKind::CNN2), begin - cnn1Width, end - begin);
    if (voice_->GetInputEditableParameterType() != kEditedInput) node = StretchAfterGeneration(node, end - begin);
    return RegisterParameter("LAT", node) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
