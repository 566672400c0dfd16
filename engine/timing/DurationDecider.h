#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/IDurationDecider.h"
#include "engine/timing/SongDurationRows.h"
#include "engine/timing/StateDurationRecord.h"

namespace nwsinger2 {

class IInterpolationRatio;

// Turns duration statistics into frame counts. The state source gives per
// phoneme the means of its N states, then their variances; the optional
// phoneme source gives per phoneme one mean and one variance, and only with
// it do the speed ratios and the user's phoneme lengths take effect. A window
// is fitted to its target so that every state moves in proportion to its
// variance: long, loose states absorb the stretch, tight ones keep their mean.
class DurationDecider : public IDurationDecider {
public:
    // How states are stretched towards a phoneme length, as voices name it.
    enum ExtensionType : int32_t {
        kAllStateDistWithBug = 0,  // fits against the unclamped means
        kAllStateDist = 1,
        kOneStateDist = 2,  // one state takes all the growth; needs a phoneme source
    };

    // Statistics that the voice data leave at or below zero are raised to this.
    static constexpr double kMinimumVariance = 0.0001;

    // The speed of the voice mix: the voices' speed ratios weighted by the
    // mix at each phoneme.
    class SpeedRatio {
    public:
        explicit SpeedRatio(IInterpolationRatio* ratio) : ratio_(ratio) {}
        virtual ~SpeedRatio() = default;

        // 1.0 without a list.
        double GetRatio(uint64_t phoneme);
        // A non-empty list needs one entry per voice of the mix.
        bool SetList(const std::vector<double>& list);
        bool HasList() const { return !list_.empty(); }

    private:
        IInterpolationRatio* ratio_;
        std::vector<double> list_;
    };

    // Nothing is owned; the label is the state source's.
    DurationDecider(IRandomAccessParameter<double>* stateSource, IInterpolationRatio* ratio, uint64_t statesPerPhoneme,
                    bool allowSkippingState, IRandomAccessParameter<double>* phonemeSource = nullptr);

    // Throws when the state source has no label.
    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    bool DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) override;
    void SetRoomlessPhonemes(uint64_t phonemes) override { roomlessPhonemes_ = phonemes; }
    bool ReadWholeSong(SongReading& reading) override;
    void EndWholeSong() override { wholeSong_ = false; }

    // Writes the frames of count records so that they sum to target, each
    // state kept within its minimum and maximum; when the minimums alone
    // exceed the target they are the result.
    void SetSpecifiedDuration(StateDurationRecord* records, uint64_t count, uint64_t target) const;

    // Refuses types other than the three, and kOneStateDist without a phoneme source.
    bool SetExtensionType(int32_t type);
    void SetSpecifiedLengthIgnored(bool ignored) { specifiedLengthIgnored_ = ignored; }
    // Refuses values that are not positive.
    bool SetMaxDurationVariance(double variance);
    // Kept within [0.01, 100].
    void SetSpeedRatio(double ratio);
    double GetSpeedRatio() const { return speedRatio_; }
    bool SetSpeedRatioList(const std::vector<double>& list) { return voiceSpeed_.SetList(list); }
    // A silence at the start of the song then lasts one frame, one at its end
    // at most five frames per state, unless the user gave their lengths.
    void EnableShortenedSilence(const LabelContextExtractor& phonemeName);

private:
    bool ReadStatistics(uint64_t firstPhoneme, uint64_t phonemes);
    bool ReadSongRows(const ILabel& label, SongDurationRows& rows);
    void CompareWithEarlierReadings(SongDurationRows& now, SongReading& reading) const;
    void InitialiseRecords(uint64_t phonemes);
    // Phonemes [first, end) of the records.
    void LetAllButLongestStateSkip(uint64_t first, uint64_t end);
    void ShortenSilences(const ILabel& label, uint64_t firstPhoneme, uint64_t endPhoneme);
    void FitPhoneme(const ILabel& label, uint64_t phoneme, StateDurationRecord* states, const double* statistics);
    bool IsUnspecifiedSilence(const ILabel& label, uint64_t phoneme) const;
    double EffectiveMean(const StateDurationRecord& record) const;

    IRandomAccessParameter<double>* stateSource_;
    SpeedRatio voiceSpeed_;
    uint64_t statesPerPhoneme_;
    bool shortenedSilence_ = false;
    int32_t extensionType_ = kAllStateDistWithBug;
    bool specifiedLengthIgnored_ = false;
    LabelContextExtractor phonemeName_;
    bool allowSkippingState_;
    uint64_t roomlessPhonemes_ = 0;
    IRandomAccessParameter<double>* phonemeSource_;
    double stateVarianceWeight_ = 1.0;
    double speedRatio_ = 1.0;
    double maxDurationVariance_;
    std::vector<StateDurationRecord> records_;
    std::vector<double> stateStatistics_;
    std::vector<double> phonemeStatistics_;
    // The rows the window being decided reads: its own reading's or the
    // whole song's.
    const double* windowStates_ = nullptr;
    const double* windowPhonemes_ = nullptr;
    // The song as read whole now and at the times before; the oldest is
    // read over.
    SongDurationRows songReadings_[kComparedReadings + 1];
    uint64_t songRowsAt_ = 0;
    uint64_t lastReading_ = 0;
    bool wholeSong_ = false;
};

}  // namespace nwsinger2
