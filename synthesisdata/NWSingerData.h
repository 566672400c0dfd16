#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace nwsinger2 {
class NWScore;
}

namespace nwsynthesisdata {

class NWSingerDataImpl;

// One singer track as the engine sees it: global values, emotion weights and
// parameter curves. A global equal to kUnsetValue was not given. Copies go
// through CopyTo.
class NWSingerData {
public:
    // Parameter types with a curve of their own in the project formats; 0, 2,
    // 3, 4 and 5 are kept too, 11 and above 12 are refused.
    static constexpr uint64_t kTimingParameter = 1;
    static constexpr uint64_t kAlphaParameter = 6;
    static constexpr uint64_t kC0Parameter = 7;
    static constexpr uint64_t kLogF0Parameter = 8;
    static constexpr uint64_t kVibratoAmplitudeParameter = 9;
    static constexpr uint64_t kVibratoFrequencyParameter = 10;
    static constexpr uint64_t kHuskyParameter = 12;

    NWSingerData();
    ~NWSingerData();
    NWSingerData(const NWSingerData&) = delete;
    NWSingerData& operator=(const NWSingerData&) = delete;

    // The track's score, to read or to fill in place.
    nwsinger2::NWScore& GetScore();
    const nwsinger2::NWScore& GetScore() const;
    // Replaces the held score with a copy of score; the copy's result (5 when
    // a call of score is refused on the way).
    uint64_t SetScore(const nwsinger2::NWScore& score);

    // (project value - 0.55) x 20.
    uint64_t SetAlpha(double value);
    uint64_t SetVibratoAmplitude(double value);
    uint64_t SetVibratoFrequency(double value);
    uint64_t SetHusky(double value);
    uint64_t SetTune(double value);
    // ln(f) - ln(440) for a reference frequency f in Hz.
    uint64_t SetPitchShift(double value);
    double GetAlpha() const;
    double GetVibratoAmplitude() const;
    double GetVibratoFrequency() const;
    double GetHusky() const;
    double GetTune() const;
    double GetPitchShift() const;

    uint64_t SetEmotion(const std::vector<double>& weights);
    uint64_t GetEmotion(std::vector<double>& weights) const;

    // 5, and nothing changes, for a type that is not 0-10 or 12.
    uint64_t SetParameter(uint64_t type, const std::vector<double>& curve);
    uint64_t GetParameter(uint64_t type, std::vector<double>& curve) const;

    // Makes destination hold exactly what this holds; 0 even when the score
    // could not be copied whole.
    uint64_t CopyTo(NWSingerData& destination) const;

private:
    std::unique_ptr<NWSingerDataImpl> impl_;
};

}  // namespace nwsynthesisdata
