/*
 * Builds nodes that shift, scale, slice, stretch, gate or check the streams of the synthesis
 * graph. A factory wraps the reader it is given, hands the new node to AdoptNode and returns a
 * plain pointer that can feed the next factory. Null input gives null, so calls can be chained and
 * the result tested at the end; a step that is not needed returns its input unchanged. Global
 * changes are also registered by name, with the limits set before that and ownership passed on
 * after it.
 */
#include <memory>
#include <numeric>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/ConstantParameterGenerator.h"
#include "engine/synthesizer/FirstHarmonicSuppressor.h"
#include "engine/synthesizer/NoiseGate.h"
#include "engine/synthesizer/ParameterScaleConverter.h"
#include "engine/synthesizer/ParameterShifter.h"
#include "engine/synthesizer/ParameterSlicer.h"
#include "engine/synthesizer/StyleParameterNode.h"
#include "engine/synthesizer/TimeStretcher.h"
#include "engine/vocoder/MlsaCheck.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

constexpr double kLogF0Lowest = 2.995732273553991;   // ln 20
constexpr double kLogF0Highest = 9.903487552536127;  // ln 20000

// The bounds of a global change by the name of its stream; one entry per
// bounded column.
struct ChangeBounds {
    const char* name;
    // True makes the change a ParameterScaleConverter, false a ParameterShifter.
    bool scales;
    std::vector<double> lowers;
    std::vector<double> uppers;
};

// Returns null for a name without an entry, which the callers take as "this stream has no global
// change". The table is static, so the returned pointer stays valid after the call.
const ChangeBounds* FindChangeBounds(const std::string& name) {
    static const ChangeBounds kBounds[] = {
        {"C0", false, {-5.0}, {10.0}},
        {"LF0", false, {kLogF0Lowest}, {kLogF0Highest}},
        {"HUSKY", false, {-20.0}, {20.0}},
        {"VIB", true, {0.0, 2.0}, {400.0, 10.0}},
    };
    for (const ChangeBounds& bounds : kBounds) {
        if (name == bounds.name) return &bounds;
    }
    return nullptr;
}

// Entry i of each list limits column i, so VIB gets 0 to 400 on column 0 and 2 to 10 on column 1.
// The changer is returned still owned by the caller, since it must be registered before the graph
// adopts it.
template <typename Changer>
std::unique_ptr<Changer> MakeBoundedChanger(IRandomAccessParameter<double>* node, const ChangeBounds& bounds) {
    auto changer = std::make_unique<Changer>(node);
    for (uint64_t i = 0; i < bounds.lowers.size(); ++i) changer->SetLowerLimit(i, bounds.lowers[i]);
    for (uint64_t i = 0; i < bounds.uppers.size(); ++i) changer->SetUpperLimit(i, bounds.uppers[i]);
    return changer;
}

}  // namespace

// Puts the global change of a stream behind its node. A name without bounds gives the node back as
// it is, while a refused registration gives null, so a caller can tell "no change needed" from a
// failure.
DnnSynthesizer::Node* DnnSynthesizer::AttachGlobalParameterChanger(Node* node, const std::string& name) {
    const ChangeBounds* bounds = FindChangeBounds(name);
    if (node == nullptr || bounds == nullptr) return node;
    if (bounds->scales) {
        auto changer = MakeBoundedChanger<ParameterScaleConverter>(node, *bounds);
        // The registration takes the plain pointer, which stays good after the move below because
        // moving a unique_ptr does not move the object.
        if (!AddGlobalParameterChanger(name, changer.get())) return nullptr;
        return AdoptNode(std::move(changer));
    }
    auto changer = MakeBoundedChanger<ParameterShifter<double>>(node, *bounds);
    if (!AddGlobalParameterChanger(name, changer.get())) return nullptr;
    return AdoptNode(std::move(changer));
}

// Works as AttachGlobalParameterChanger does, with the same bounds, but registers the changer
// through AddVocoderGlobalParameterChanger. The stream must go through the function that matches
// the list it is to be changed by.
DnnSynthesizer::Node* DnnSynthesizer::AttachVocoderGlobalParameterChanger(Node* node, const std::string& name) {
    const ChangeBounds* bounds = FindChangeBounds(name);
    if (node == nullptr || bounds == nullptr) return node;
    if (bounds->scales) {
        auto changer = MakeBoundedChanger<ParameterScaleConverter>(node, *bounds);
        if (!AddVocoderGlobalParameterChanger(name, changer.get())) return nullptr;
        return AdoptNode(std::move(changer));
    }
    auto changer = MakeBoundedChanger<ParameterShifter<double>>(node, *bounds);
    if (!AddVocoderGlobalParameterChanger(name, changer.get())) return nullptr;
    return AdoptNode(std::move(changer));
}

namespace {

// A constant 0 in one column, moved by a global change within [lowest, highest].
std::unique_ptr<ParameterShifter<double>> MakeZeroChange(IRandomAccessParameter<double>* zero, double lowest,
                                                         double highest) {
    auto shifter = std::make_unique<ParameterShifter<double>>(zero);
    shifter->SetLowerLimit(0, lowest);
    shifter->SetUpperLimit(0, highest);
    return shifter;
}

}  // namespace

// Needs no source stream: the shifter moves a constant 0, so its output is the global change
// itself. A change of 0.3 gives 0.3, and one of 2 is held at 1.
DnnSynthesizer::Node* DnnSynthesizer::CreateConstantPitchTuneChange() {
    auto zero = std::make_unique<ConstantParameterGenerator<double>>(&labelHolder_);
    zero->SetConstant({0.0});
    // The constant is adopted first because the shifter gets only a plain pointer to it and does
    // not own it.
    auto shifter = MakeZeroChange(AdoptNode(std::move(zero)), -1.0, 1.0);
    if (!AddGlobalParameterChanger("PITCH_TUNE", shifter.get())) return nullptr;
    return AdoptNode(std::move(shifter));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateConstantHusky() {
    auto zero = std::make_unique<ConstantParameterGenerator<double>>(&labelHolder_);
    zero->SetConstant({0.0});
    auto shifter = MakeZeroChange(AdoptNode(std::move(zero)), -10.0, 10.0);
    if (!AddGlobalParameterChanger("HUSKY", shifter.get())) return nullptr;
    return AdoptNode(std::move(shifter));
}

// The same chain as for the pitch tune, registered as ALPHA: a constant 0 that the global change
// moves between -1 and 1.
DnnSynthesizer::Node* DnnSynthesizer::CreateConstantAlphaChange() {
    auto zero = std::make_unique<ConstantParameterGenerator<double>>(&labelHolder_);
    zero->SetConstant({0.0});
    auto shifter = MakeZeroChange(AdoptNode(std::move(zero)), -1.0, 1.0);
    if (!AddGlobalParameterChanger("ALPHA", shifter.get())) return nullptr;
    return AdoptNode(std::move(shifter));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateSlicer(Node* reader, uint64_t vectorLength, uint64_t first,
                                                   uint64_t count) {
    // The second test catches a sum that wraps around, which the first would let through. With a
    // vector length of 60, first 50 and count 10 pass and count 11 throws. The range is tested
    // before the reader, so a bad range throws even for a null reader.
    if (vectorLength < first + count || first + count < first) {
        throw SynthesizerException("ParameterSlicer::Set() Vector length is smaller than begin index + length.");
    }
    if (reader == nullptr) return nullptr;
    auto slicer = std::make_unique<ParameterSlicer<double>>(reader, vectorLength);
    slicer->Set(first, count);
    return AdoptNode(std::move(slicer));
}

// Sets the factor on columns first to end - 1. A factor of 1 would change nothing, so no node is
// added for it.
DnnSynthesizer::Node* DnnSynthesizer::CreateScaleConverter(Node* node, double factor, uint64_t first, uint64_t end) {
    if (node == nullptr || factor == 1.0) return node;
    auto converter = std::make_unique<ParameterScaleConverter>(node);
    for (uint64_t i = first; i < end; ++i) converter->SetChange(i, factor);
    return AdoptNode(std::move(converter));
}

// Without code vectors there is nothing to shift by and the node is returned as it is. The ratio
// is kept by the shifter's caller, not owned here.
DnnSynthesizer::Node* DnnSynthesizer::CreateStyleShifter(Node* node, IInterpolationRatio* ratio,
                                                         const DnnVoiceSettings::Vectors& codeVectors,
                                                         uint64_t firstDimension) {
    if (node == nullptr || codeVectors.empty()) return node;
    auto shifter = std::make_unique<StyleParameterShifter>(node, ratio);
    shifter->SetFirstColumn(firstDimension);
    shifter->SetStyleTables(codeVectors);
    return AdoptNode(std::move(shifter));
}

// Only the kStretchAfterGeneration pipeline maps frames from the generation timing to the output
// timing here; for any other the node passes through. In that pipeline ConstructTimingGenerator
// must have succeeded before, or the result is null.
DnnSynthesizer::Node* DnnSynthesizer::StretchAfterGeneration(Node* node, uint64_t width) {
    if (pipelineType_ != kStretchAfterGeneration) return node;
    if (node == nullptr || timingGenerator_ == nullptr) return nullptr;
    return AdoptNode(std::make_unique<TimeStretcher>(node, timingGenerator_->GetGenerationTiming(),
                                                     timingGenerator_->GetOutputTiming(), width, true));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateNoiseGate(Node* node, ITimingInfoGetter* timing, uint32_t releaseStage) {
    if (node == nullptr || !voice_->IsNoiseGateEnabled()) return node;
    // The gate looks at the current phoneme: the context between "-" and "+".
    auto gate = std::make_unique<NoiseGate>(node, timing, LabelContextExtractor(*analyzer_, "-", "+"),
                                            voice_->GetNoiseGateC0Threshold());
    // Registered by plain pointer before the move, as with the global changers; the graph then
    // owns the gate.
    AddToReleaseStage(releaseStage, gate.get());
    return AdoptNode(std::move(gate));
}

// All three readers are needed, and a single null one makes the result null rather than giving
// back the spectrum unsuppressed.
DnnSynthesizer::Node* DnnSynthesizer::CreateFirstHarmonicSuppressor(Node* spectrum, Node* lf0Reader,
                                                                    Node* alphaReader) {
    if (spectrum == nullptr || lf0Reader == nullptr || alphaReader == nullptr) return nullptr;
    const DnnVoice::FirstHarmonicSuppression& suppression = voice_->GetFirstHarmonicSuppression();
    auto suppressor =
        std::make_unique<FirstHarmonicSuppressor>(spectrum, lf0Reader, alphaReader, GetFeatureDimension("MGC"),
                                                  static_cast<int64_t>(voice_->GetSamplingFrequency()));
    suppressor->SetFactor(suppression.GetFactor());
    suppressor->SetThreshold(suppression.GetThreshold());
    suppressor->SetMargin(suppression.GetMargin());
    return AdoptNode(std::move(suppressor));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateMlsaCheck(Node* spectrum) {
    if (spectrum == nullptr) return nullptr;
    const uint64_t dimension = GetFeatureDimension("MGC");
    // The order passed on is the dimension less one, so a dimension of 0 must be turned away here
    // or the unsigned subtraction would wrap to a huge order.
    if (dimension == 0) return nullptr;
    // The check runs at the voice's mean all-pass constant.
    const std::vector<double>& alphas = voice_->GetLanguageSettings(0).alpha;
    // The alphas come from the settings of language 0: 0.5 and 0.6 give 0.55. An empty list gives
    // 0 and avoids a division by zero.
    const double alpha =
        alphas.empty() ? 0.0 : std::accumulate(alphas.begin(), alphas.end(), 0.0) / static_cast<double>(alphas.size());
    return AdoptNode(std::make_unique<MlsaCheck>(spectrum, dimension - 1, alpha));
}

}  // namespace nwsinger2
