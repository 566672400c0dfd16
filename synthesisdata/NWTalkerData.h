#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nwsynthesisdata {

class NWTalkerDataImpl;

// One part of a talk track: its texts, phonemes with per-phoneme values,
// emotions and direction values. Values not given hold kUnsetValue.
class NWTalkerData {
public:
    // The per-phoneme lists of SetPhonemeValues.
    static constexpr uint64_t kPhonemeVolumes = 0;
    static constexpr uint64_t kPhonemeSpeeds = 1;
    static constexpr uint64_t kPhonemeTones = 2;

    NWTalkerData();
    ~NWTalkerData();
    NWTalkerData(const NWTalkerData&) = delete;
    NWTalkerData& operator=(const NWTalkerData&) = delete;

    uint64_t SetText(const std::string& text);
    uint64_t SetEditedText(const std::string& text);
    uint64_t SetBaseText(const std::string& text);
    uint64_t SetPhonemes(const std::vector<std::string>& phonemes);
    uint64_t SetEmotionNames(const std::vector<std::string>& names);
    uint64_t SetEmotionWeights(const std::vector<double>& weights);
    uint64_t SetSpeed(double value);
    // (project value - 0.55) x 20.
    uint64_t SetAlpha(double value);
    // A natural-log amplitude factor.
    uint64_t SetVolume(double value);
    // A natural-log frequency ratio.
    uint64_t SetTone(double value);
    uint64_t SetLogF0Scale(double value);
    // Parallel to the phonemes; 5 for a list other than the three above.
    uint64_t SetPhonemeValues(uint64_t list, const std::vector<double>& values);

    const std::string& GetText() const;
    const std::string& GetEditedText() const;
    const std::string& GetBaseText() const;
    const std::vector<std::string>& GetPhonemes() const;
    const std::vector<std::string>& GetEmotionNames() const;
    const std::vector<double>& GetEmotionWeights() const;
    double GetSpeed() const;
    double GetAlpha() const;
    double GetVolume() const;
    double GetTone() const;
    double GetLogF0Scale() const;
    // Empty for a list other than the three above.
    const std::vector<double>& GetPhonemeValues(uint64_t list) const;

private:
    std::unique_ptr<NWTalkerDataImpl> impl_;
};

}  // namespace nwsynthesisdata
