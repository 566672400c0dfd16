// Arbitrary bytes as the DNN part of a voice: a settings record and the
// records of its models. A voice or a clean status or error, and a voice that
// loads answers every settings query and applies its duration rules within
// their vectors.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/tests/LabelFixtures.h"

namespace {

using namespace nwsinger2;

// Duration vectors are this long at most in the fuzzer; longer ones only
// cost time.
constexpr uint64_t kLargestStateCount = 64;

void Exercise(const DnnVoice& voice, const FixedLengthStringList& label) {
    for (int32_t id = 0; id <= 7; ++id) voice.GetLanguageSettings(id).GetNumEmotionCodes();
    voice.GetNumEmotionCodes();
    voice.GetNumStyleCodes();
    voice.GetNumDurationEmotionCodes();
    voice.GetNumDurationStyleCodes();
    for (const std::string& feature : voice.GetAcousticFeatures()) voice.GetFeatureRange(feature);
    if (voice.GetNumStates() <= kLargestStateCount) {
        std::vector<double> states(2 * voice.GetNumStates(), 1.0);
        for (const auto& rule : voice.GetDurationModifiers()) rule->Modify(label, 0, 0, states.data());
    }
    std::vector<double> phoneme(2, 1.0);
    for (const auto& rule : voice.GetPhonemeDurationModifiers()) rule->Modify(label, 0, 0, phoneme.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    static const FixedLengthStringList label = testing::SingerContextsOfKa();
    DnnVoice voice(analyzer);
    ConstMemoryStream stream(data, size);
    try {
        // No library folders: a model library is never loaded.
        if (voice.Load(stream, {}) != StatusCode::Success) return 0;
        Exercise(voice, label);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
        // Stream and settings errors, pattern values wider than a context.
    }
    return 0;
}
