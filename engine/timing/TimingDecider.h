#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/ConverterFromDurationToTime.h"
#include "engine/timing/KeptGaps.h"
#include "engine/timing/KeptMinimumTimings.h"

namespace nwsinger2 {

// The decided timing of the song, one row per phoneme: its begin frame and
// the end frames of its N states (N + 1 values; a row's last value is the
// next row's first). The end frames the overwriter knows (the user's edits,
// realigned note onsets) are pinned; the states between two pins are fitted
// by the duration decider to fill exactly the frames between them, and the
// states after the last pin follow the model.
class TimingDecider : public IRandomAccessParameter<uint64_t>, public IParameterCacheReleaser {
public:
    // Nothing is owned; the overwriter may be null.
    TimingDecider(IDurationDecider* durationDecider, uint64_t statesPerPhoneme, bool allowSkippingState,
                  ITimingDecider* overwriter);

    // Throws when there is no label.
    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    // Rows of fewer than N + 1 values are refused with an exception.
    uint64_t Read(uint64_t count, IParameters<uint64_t>& rows) override;
    // The end frame of every state, as a read of the whole song gives them
    // without their leading frame 0, keeping the reading position; false
    // when the song could not be decided.
    bool ReadEndFrames(std::vector<uint64_t>& endFrames);
    // ReadEndFrames without the copy: the count end frames from frames, in
    // place until the next read, release, open or close.
    bool ViewEndFrames(const uint64_t*& frames, uint64_t& count);
    // The next read decides the whole song again (taking from the last
    // whole-song decision what did not change).
    void ReleaseCache() override {
        keptGaps_.KeepFrames(endFrames_);
        endFrames_.clear();
        decidedUpTo_ = 0;
    }

    // A silence at either end of the song then needs one frame, not one per state.
    void EnableShortenedSilence(const LabelContextExtractor& phonemeName);

private:
    void DecideKnownFrames(const ILabel& label, uint64_t total);
    // Lays out endFrames_ from known_ unless it is laid out already.
    void LayOutKnownFrames();
    bool DecideWholeSong(const ILabel& label);
    bool IsEveryEndFrameKnown() const;
    bool DecideUpTo(uint64_t needed);
    bool FillGap(uint64_t from, uint64_t to, uint64_t target);
    uint64_t CountRoomlessPhonemes(const std::vector<uint64_t>& endFrames) const;
    bool IsSilence(const ILabel& label, uint64_t phoneme) const;

    IDurationDecider* durationDecider_;
    ConverterFromDurationToTime converter_;
    ITimingDecider* overwriter_;
    uint64_t statesPerPhoneme_;
    bool allowSkippingState_;
    // Entry 0 is frame 0, entry i + 1 the end frame of state i, or
    // ITimingDecider::kNotDecided; empty until the first read.
    std::vector<uint64_t> endFrames_;
    // The known end frames of the states (no leading 0) until endFrames_ is
    // laid out from them; a whole-song decision keeps them.
    std::vector<uint64_t> known_;
    bool shortenedSilence_ = false;
    LabelContextExtractor phonemeName_;
    // The song's first phonemes that end at frame 0 (leading into a note at
    // time 0): they keep one frame each, their other states skipped.
    uint64_t roomlessPhonemes_ = 0;
    // Entries up to this one are final.
    uint64_t decidedUpTo_ = 0;
    uint64_t position_ = 0;
    std::vector<uint64_t> decided_;
    KeptGaps keptGaps_;
    KeptMinimumTimings keptMinimumTimings_;
};

}  // namespace nwsinger2
