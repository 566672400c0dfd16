/*
 * Builds the vibrato streams from the CNN1 output and registers them under three names. The
 * columns are sliced out, stretched when the pipeline asks for it, scaled by each language's
 * ratios and then by the global change. The result is registered with its voicing column, if it
 * has one, before that column is used up; the two value columns are then cached as ORIGINAL_VIB,
 * and the user's edits go over that cache to make VIB. The CNN1 cache, the timing generator and
 * the acoustic ratio have to be set up first.
 */
#include <functional>
#include <memory>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/OpenGuard.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// The vibrato columns: depth, rate and, when three wide, voicing.
constexpr uint64_t kVoicedVibratoWidth = 3;
constexpr uint64_t kVibratoWidth = 2;

}  // namespace

StatusCode DnnSynthesizer::ConstructVibrato(const SynthesisConfiguration& /*configuration*/) {
    // A voice without vibrato is no error: nothing is registered and construction goes on.
    if (!HasFeature("VIB")) return StatusCode::Success;
    const auto [begin, end] = voice_->GetFeatureRange("VIB");
    const uint64_t width = end - begin;
    const DnnModel* cnn1 = voice_->GetModuleManager().GetModel(DnnModuleKind::CNN1, 0);
    const uint64_t cnn1Width = cnn1 != nullptr ? cnn1->GetOutputDimensions() : 0;
    Node* node = nullptr;
    if (cnn1Cache_ != nullptr) {
        // A feature range of 64 to 67 gives a width of 3 and takes columns 64, 65 and 66 of each
        // CNN1 frame.
        node = CreateSlicer(CreateCacheReader(cnn1Cache_, &labelHolder_, nullptr), cnn1Width, begin, width);
    }
    node = StretchAfterGeneration(node, width);
    if (width == kVoicedVibratoWidth) {
        node = CreateVuvMedianFilter(node, width, 2, voice_->GetVibratoVuvMajorityFilterSize(), 0.5);
    }

    // Each language's ratios scale the depth, then the rate.
    using RatioList = std::function<const std::vector<double>&(const DnnVoiceSettings&)>;
    // Gives each language its own chain over the source and joins them in a selector. A language
    // without ratios passes the source through, so the lists stay parallel.
    const auto scaleByLanguage = [this](Node* source, const RatioList& ratios, uint64_t column) -> Node* {
        if (source == nullptr) return nullptr;
        const std::vector<int32_t> languages = GetVoiceLanguages();
        std::vector<Node*> chains;
        for (size_t i = 0; i < languages.size(); ++i) {
            Node* chain = i == 0 ? source : AdoptNode(std::make_unique<OpenGuard>(source));
            const std::vector<double>& values = ratios(voice_->GetLanguageSettings(languages[i]));
            if (!values.empty()) {
                auto changer = std::make_unique<ParameterChangerAccordingToStyle>(chain, acousticRatio_.get());
                changer->SetParameters(ParameterChangerAccordingToStyle::kMultiply, values, column, column + 1);
                chain = AdoptNode(std::move(changer));
            }
            chains.push_back(chain);
        }
        ITimingInfoGetter* timing = timingGenerator_ != nullptr ? timingGenerator_->GetOutputTiming() : nullptr;
        return CreateLanguageSelector(timing, languages, chains);
    };
    // The lambdas must state their reference return type: a deduced one would return a copy, and
    // the reference bound to it in scaleByLanguage would dangle.
    node = scaleByLanguage(
        node,
        [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.vibratoAmplitudeRatio; },
        0);
    node = scaleByLanguage(
        node,
        [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.vibratoFrequencyRatio; },
        1);
    node = AttachGlobalParameterChanger(node, "VIB");
    if (!RegisterParameter("ORIGINAL_VIB_WITH_VUV", node)) return StatusCode::LogicError;

    // For three columns, width - 1 is 2, the index of the voicing column. A stream of two columns
    // has no voicing and skips this step.
    if (width > kVibratoWidth) node = CreateSequenceInverseInterpolator(node, width - 1);
    Node* original = CreateCacheReader(CreateFullCache(node, kVibratoWidth, 4, "ORIGINAL_VIB"), node, node);
    if (!RegisterParameter("ORIGINAL_VIB", original)) return StatusCode::LogicError;
    // The edits are laid over the cached original, so ORIGINAL_VIB keeps giving the values without
    // them.
    Node* edited = CreateOverwriter(original, "VIB");
    Node* reader = CreateCacheReader(CreateFullCache(edited, kVibratoWidth, 5, "VIB"), edited, edited);
    return RegisterParameter("VIB", reader) ? StatusCode::Success : StatusCode::LogicError;
}

}  // namespace nwsinger2
