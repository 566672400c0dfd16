/*
 * Builds the HUSKY parameter and registers its reader. The source is either a constant node or the
 * voice's first aperiodicity coefficient, sliced from the CNN1 cache, stretched, negated and
 * shifted. The result passes through two full caches, with the optional per-frame overwriter
 * between them.
 */
#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// The band aperiodicity of the mixed excitations.
constexpr uint64_t kBandCount = 22;

}  // namespace

StatusCode DnnSynthesizer::ConstructHusky(const SynthesisConfiguration& configuration) {
    const uint64_t bapWidth = GetFeatureWidth(HasFeature("BAP") ? "BAP" : "BAP1");
    if (!HasFeature("BAP") && !HasFeature("BAP1")) return StatusCode::IoError;
    Node* source = nullptr;
    if (!HasFeature("BAP0")) {
        // Without a first aperiodicity coefficient the huskiness is only
        // what the user sets.
        if (bapWidth != kBandCount) return StatusCode::IoError;
        source = CreateConstantHusky();
    } else {
        if (GetFeatureWidth("BAP0") != 1) return StatusCode::InvalidInputError;
        const DnnModel* cnn1 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN1, 0);
        const uint64_t cnn1Width = cnn1 != nullptr ? cnn1->GetOutputDimensions() : 0;
        // Takes the one column at which BAP0 begins. The width check above ensures that this
        // column is the whole feature.
        source = CreateSlicer(CreateCacheReader(cnn1Cache_, &labelHolder_, nullptr), cnn1Width,
                              voice_->GetFeatureRange("BAP0").first, 1);
        source = StretchAfterGeneration(source, 1);
        // More huskiness is less of the first coefficient.
        source = CreateScaleConverter(source, -1.0, 0, 1);
        source = CreateStyleShifter(source, acousticRatio_.get(), voice_->GetHuskyShifts(), 0);
        source = AttachGlobalParameterChanger(source, "HUSKY");
    }
    // The unedited values are cached at stage 4 and the edited ones at stage 5. A frame edit
    // releases from stage 5, so the original huskiness need not be generated again.
    Node* node = CreateCacheReader(CreateFullCache(source, 1, 4, "ORIGINAL_HUSKY"), source, source);
    // Without forcedFrameParameters no overwriter exists and the second cache reads the first
    // directly. With it, the bounds are -20 and 20.
    if (configuration.forcedFrameParameters) node = CreateBoundedOverwriter(node, "HUSKY", {-20.0}, {20.0});
    Node* reader = CreateCacheReader(CreateFullCache(node, 1, 5, "HUSKY"), node, node);
    return RegisterParameter("HUSKY", reader) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
