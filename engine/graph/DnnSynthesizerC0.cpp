/*
 * Builds the "C0" parameter from one column of CNN1's cached output. The column is stretched,
 * optionally compressed, noise gated and globally adjusted, then cached, overwritten with the
 * user's edits and cached again. CNN1's cache and the timing generator come first; the edited CNN2
 * input later finds the "C0" cache by name.
 */
#include <memory>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/ParameterCompressor.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

StatusCode DnnSynthesizer::ConstructC0() {
    // The power column: the first of the first spectral feature the voice
    // has; a voice without any fails when its spectrum is built.
    uint64_t column = 0;
    // The order is the priority: a voice with both "MGC0" and "MGC" uses "MGC0".
    for (const char* name : {"MGC0", "PMGC0", "MGC", "PMGC"}) {
        if (HasFeature(name)) {
            column = voice_->GetFeatureRange(name).first;
            break;
        }
    }
    const DnnModel* cnn1 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN1, 0);
    const uint64_t cnn1Width = cnn1 != nullptr ? cnn1->GetOutputDimensions() : 0;
    Node* node = CreateSlicer(CreateCacheReader(cnn1Cache_, &labelHolder_, nullptr), cnn1Width, column, 1);
    node = StretchAfterGeneration(node, 1);
    const DnnVoice::Compressor& compressor = voice_->GetCompressor();
    if (node != nullptr && compressor.IsEnabled()) {
        auto compressed = std::make_unique<ParameterCompressor>(node);
        compressed->SetParameters(0, compressor.GetThreshold(), compressor.GetShift(), compressor.GetRate());
        node = AdoptNode(std::move(compressed));
    }
    ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
    node = CreateNoiseGate(node, timing, 4);
    node = AttachGlobalParameterChanger(node, "C0");
    // The unedited curve has its own cache in stage 4, below the edited one in stage 5, so the
    // edited curve can be released without computing the original again.
    Node* original = CreateCacheReader(CreateFullCache(node, 1, 4, "ORIGINAL_C0"), node, node);
    Node* edited = CreateOverwriter(original, "C0");
    Node* reader = CreateCacheReader(CreateFullCache(edited, 1, 5, "C0"), edited, edited);
    return RegisterParameter("C0", reader) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
