/*
 * Keeps the data of one talk part behind a pointer to an implementation class, so that the header
 * shows no fields. Setters copy their argument into the matching field, and getters return a
 * reference into the object or a plain double. No setter compares one list with another, so
 * phonemes and their value lists, or emotion names and their weights, match in length only when
 * the caller passes them so.
 */
#include "synthesisdata/NWTalkerData.h"

#include <array>

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {
constexpr size_t kPhonemeValueLists = 3;
}  // namespace

class NWTalkerDataImpl {
public:
    std::string text;
    std::string editedText;
    std::string baseText;
    std::vector<std::string> phonemes;
    std::vector<std::string> emotionNames;
    std::vector<double> emotionWeights;
    // Starts as a marker, like the four values below, so that a value that was not given can be
    // told from a given 0.
    double speed = kUnsetValue;
    double alpha = kUnsetValue;
    double volume = kUnsetValue;
    double tone = kUnsetValue;
    double logF0Scale = kUnsetValue;
    // Indexed by kPhonemeVolumes, kPhonemeSpeeds and kPhonemeTones, so kPhonemeValueLists must
    // grow with any constant added there.
    std::array<std::vector<double>, kPhonemeValueLists> phonemeValues;
};

NWTalkerData::NWTalkerData() : impl_(std::make_unique<NWTalkerDataImpl>()) {}

// Defined here, where NWTalkerDataImpl is complete; std::unique_ptr cannot delete a type that is
// only declared, as it is in the header.
NWTalkerData::~NWTalkerData() = default;

uint64_t NWTalkerData::SetText(const std::string& text) {
    impl_->text = text;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetEditedText(const std::string& text) {
    impl_->editedText = text;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetBaseText(const std::string& text) {
    impl_->baseText = text;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetPhonemes(const std::vector<std::string>& phonemes) {
    impl_->phonemes = phonemes;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetEmotionNames(const std::vector<std::string>& names) {
    impl_->emotionNames = names;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetEmotionWeights(const std::vector<double>& weights) {
    impl_->emotionWeights = weights;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetSpeed(double value) {
    impl_->speed = value;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetAlpha(double value) {
    impl_->alpha = value;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetVolume(double value) {
    impl_->volume = value;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetTone(double value) {
    impl_->tone = value;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetLogF0Scale(double value) {
    impl_->logF0Scale = value;
    return kSynthesisDataSuccess;
}

uint64_t NWTalkerData::SetPhonemeValues(uint64_t list, const std::vector<double>& values) {
    // std::array's operator[] checks no bounds, so 3 and above must leave before the list is
    // indexed.
    if (list >= kPhonemeValueLists) return kSynthesisDataFailed;
    impl_->phonemeValues[list] = values;
    return kSynthesisDataSuccess;
}

// The reference lasts as long as this object and shows the text of a later SetText.
const std::string& NWTalkerData::GetText() const {
    return impl_->text;
}

const std::string& NWTalkerData::GetEditedText() const {
    return impl_->editedText;
}

const std::string& NWTalkerData::GetBaseText() const {
    return impl_->baseText;
}

const std::vector<std::string>& NWTalkerData::GetPhonemes() const {
    return impl_->phonemes;
}

const std::vector<std::string>& NWTalkerData::GetEmotionNames() const {
    return impl_->emotionNames;
}

const std::vector<double>& NWTalkerData::GetEmotionWeights() const {
    return impl_->emotionWeights;
}

double NWTalkerData::GetSpeed() const {
    return impl_->speed;
}

double NWTalkerData::GetAlpha() const {
    return impl_->alpha;
}

double NWTalkerData::GetVolume() const {
    return impl_->volume;
}

double NWTalkerData::GetTone() const {
    return impl_->tone;
}

double NWTalkerData::GetLogF0Scale() const {
    return impl_->logF0Scale;
}

const std::vector<double>& NWTalkerData::GetPhonemeValues(uint64_t list) const {
    // Static because a reference is returned: a local vector would be gone when the caller reads
    // it.
    static const std::vector<double> kNone;
    return list < kPhonemeValueLists ? impl_->phonemeValues[list] : kNone;
}

}  // namespace nwsynthesisdata
