/*
 * Makes the processing nodes that the graph's construction steps chain together. Each factory
 * checks its inputs, builds and configures the node, then gives it to AdoptNode and returns a
 * plain pointer that the caller does not own. Where a source is missing the factories that check
 * it return null, so a caller can nest several calls and test the result once at the end. Some
 * return the source itself when their node would have nothing to do, so a result is not always a
 * new node.
 */
#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/LanguageSelector.h"
#include "engine/synthesizer/ParameterAccessController.h"
#include "engine/synthesizer/ParameterConcatenator.h"
#include "engine/synthesizer/ParameterInterpolator.h"
#include "engine/synthesizer/ParameterTimeShifter.h"
#include "engine/synthesizer/PositionController.h"
#include "engine/synthesizer/SequenceInverseInterpolator.h"
#include "engine/synthesizer/VuvMedianFilter.h"
#include "engine/voice/DnnParameterConverter.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// MLSA_TIME_INTERPOLATION_TYPE: the aperiodicity as generated, or one frame ahead.
constexpr uint64_t kBapAsGenerated = 0;
constexpr uint64_t kBapOneFrameAhead = 1;

}  // namespace

// Returns the concrete type, not Node, so that the caller can use the controller's own interface.
PositionController* DnnSynthesizer::CreatePositionController(ITimingInfoGetter* timing) {
    return AdoptNode(std::make_unique<PositionController>(&labelHolder_, timing));
}

// The null check matters because the constructor is handed the source directly; a gap earlier in
// the chain passes through as null.
DnnSynthesizer::Node* DnnSynthesizer::CreateAccessController(Node* source, uint64_t beginColumn) {
    if (source == nullptr) return nullptr;
    return AdoptNode(std::make_unique<ParameterAccessController>(source, beginColumn));
}

// Sets the readers' columns side by side in the order given, readers[i] supplying widths[i] of
// them: widths {1, 49} make a row of 50. The two lists must match in length and not be empty.
DnnSynthesizer::Node* DnnSynthesizer::CreateConcatenator(const std::vector<Node*>& readers,
                                                         const std::vector<uint64_t>& widths) {
    if (readers.empty() || readers.size() != widths.size()) return nullptr;
    auto concatenator = std::make_unique<ParameterConcatenator<double>>();
    for (size_t i = 0; i < readers.size(); ++i) concatenator->PushBackGenerator(readers[i], widths[i]);
    return AdoptNode(std::move(concatenator));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateInterpolator(IInterpolationRatio* ratio,
                                                         const std::vector<Node*>& readers) {
    // Each reader is weighted by the ratio at its own position, so their count must equal the
    // number of ratios and their order must follow it.
    if (ratio == nullptr || readers.empty() || readers.size() != ratio->GetNumRatios()) return nullptr;
    auto interpolator = std::make_unique<ParameterInterpolator>(ratio);
    for (Node* reader : readers) interpolator->PushBackGenerator(reader);
    return AdoptNode(std::move(interpolator));
}

// Pairs languages[i] with readers[i], so both lists must have the same length and order.
DnnSynthesizer::Node* DnnSynthesizer::CreateLanguageSelector(ITimingInfoGetter* timing,
                                                             const std::vector<int32_t>& languages,
                                                             const std::vector<Node*>& readers) {
    if (languages.empty() || readers.empty() || readers.size() != languages.size()) return nullptr;
    // A single language needs no choosing, so its reader is returned as it is. This comes before
    // the timing check, so one language works without a timing.
    if (languages.size() == 1) return readers.front();
    // The selector walks the phonemes of the timing; without one it could not.
    if (timing == nullptr) return nullptr;
    auto selector = std::make_unique<LanguageSelector>(&labelHolder_, timing);
    for (size_t i = 0; i < languages.size(); ++i) selector->SetGenerator(languages[i], readers[i]);
    return AdoptNode(std::move(selector));
}

// Only the source and the engine are required; the timing is handed on as given, null included.
DnnSynthesizer::Node* DnnSynthesizer::CreateDnnParameterConverter(Node* source, ITimingInfoGetter* timing,
                                                                  DnnEngine* engine, uint64_t inputOffset,
                                                                  uint64_t inputDimension, uint64_t outputDimension,
                                                                  uint64_t frameMultiple, const std::string& name) {
    // A converter without an engine could never deliver a frame.
    if (source == nullptr || engine == nullptr) return nullptr;
    return AdoptNode(std::make_unique<DnnParameterConverter>(engine, source, timing, inputOffset, inputDimension,
                                                             outputDimension, frameMultiple, name));
}

// The voicing column is the one whose value decides whether a frame keeps its other value;
// ConstructPitch passes the last column.
DnnSynthesizer::Node* DnnSynthesizer::CreateSequenceInverseInterpolator(Node* source, uint64_t voicingColumn) {
    if (source == nullptr) return nullptr;
    return AdoptNode(std::make_unique<SequenceInverseInterpolator>(source, voicingColumn));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateVuvMedianFilter(Node* source, uint64_t width, uint64_t voicingColumn,
                                                            uint64_t windowSize, double threshold) {
    // A window of zero turns the filter off and leaves the voicing as it came; a null source comes
    // back as null by the same path.
    if (source == nullptr || windowSize == 0) return source;
    auto filter = std::make_unique<VuvMedianFilter>(source, width, voicingColumn);
    // Threshold and window are set while the filter is still owned here, before any reader can ask
    // it for frames.
    static_cast<IVuvThresholdSetter&>(*filter).SetVuvThreshold(threshold);
    filter->SetWindowSize(windowSize);
    return AdoptNode(std::move(filter));
}

// Follows the voice's interpolation type: 0 returns the source unshifted, 1 shifts it by one
// frame, and every other value gives null instead of falling back to the unshifted source.
DnnSynthesizer::Node* DnnSynthesizer::CreateBapTimeShifter(Node* source) {
    const uint64_t type = voice_->GetMlsaTimeInterpolationType();
    if (type == kBapAsGenerated) return source;
    if (type != kBapOneFrameAhead || source == nullptr) return nullptr;
    auto shifter = std::make_unique<ParameterTimeShifter>(source);
    shifter->SetShift(1);
    return AdoptNode(std::move(shifter));
}

}  // namespace nwsinger2
