/*
 * Answers how wide the voice's acoustic features are, which the code building the graph uses to
 * slice columns and size buffers. A plain width comes from a feature's column range, while a
 * dimension also adds up numbered parts such as BAP0 and BAP1. The aperiodicity width depends
 * first on the neural vocoder's type and then on the excitation type.
 */
#include <algorithm>

#include "engine/core/SynthesizerException.h"
#include "engine/graph/DnnSynthesizer.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/NeuralVocoder.h"

namespace nwsinger2 {

namespace {

// The aperiodicity bands of the mixed excitations.
constexpr uint64_t kDefaultBapDimension = 22;
constexpr uint8_t kNeuralVocoderWithFrameFeatures = 1;
constexpr int32_t kMlsaFilterBasedExcitation = 3;

}  // namespace

std::vector<int32_t> DnnSynthesizer::GetVoiceLanguages() const {
    std::vector<int32_t> languages = voice_->GetLanguageIds();
    // Language 0 stands in for an empty list, so loops over the languages run at least once.
    if (languages.empty()) languages.push_back(0);
    return languages;
}

bool DnnSynthesizer::HasFeature(const std::string& name) const {
    const std::vector<std::string>& features = voice_->GetAcousticFeatures();
    return std::find(features.begin(), features.end(), name) != features.end();
}

uint64_t DnnSynthesizer::GetFeatureWidth(const std::string& name) const {
    const auto [begin, end] = voice_->GetFeatureRange(name);
    return end - begin;
}

uint64_t DnnSynthesizer::GetFeatureDimension(const std::string& name) const {
    uint64_t sum = 0;
    // Stops at the first missing number: with parts 0, 1 and 3 present, part 3 is not counted.
    for (uint64_t part = 0; HasFeature(name + std::to_string(part)); ++part) {
        sum += GetFeatureWidth(name + std::to_string(part));
    }
    if (HasFeature(name)) sum += GetFeatureWidth(name);
    // The recursion ends after one step, because PMGC itself returns here.
    if (sum != 0 || name != "MGC") return sum;
    // A power mel-cepstrum carries the power in one more column.
    const uint64_t power = GetFeatureDimension("PMGC");
    // A PMGC of 50 columns gives 49. The test for 0 keeps the unsigned subtraction from wrapping.
    return power == 0 ? 0 : power - 1;
}

uint64_t DnnSynthesizer::GetBapDimension() const {
    if (neuralVocoder_ != nullptr && neuralVocoder_->GetType() == kNeuralVocoderWithFrameFeatures) {
        const std::vector<std::string>& features = neuralVocoder_->GetAcousticFeatures();
        const std::vector<uint64_t>& dimensions = neuralVocoder_->GetAcousticFeatureDimensions();
        if (features.size() != dimensions.size()) {
            throw SynthesizerException("Acoustic feature setting in neural vocoder is wrong.");
        }
        const auto bap = std::find(features.begin(), features.end(), "BAP");
        return bap != features.end() ? dimensions[bap - features.begin()] : kDefaultBapDimension;
    }
    if (excitationType_ == kMlsaFilterBasedExcitation) {
        return GetFeatureWidth("BAP0") + GetFeatureWidth(HasFeature("BAP") ? "BAP" : "BAP1");
    }
    return kDefaultBapDimension;
}

}  // namespace nwsinger2
