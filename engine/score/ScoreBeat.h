#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ScoreTicks.h"

namespace nwsinger2 {

// A time signature: beats per measure and the note value of one beat.
class ScoreBeat {
public:
    static constexpr uint64_t kWholeNoteTicks = 4 * kTicksPerQuarterNote;
    // The time signatures a score takes: 1 to 99 beats of a whole note down
    // to a 64th. The shortest measure is then 60 ticks, and a laid-out score
    // holds at most kMaxMeasures measures, so that long notes in tiny
    // measures cannot make a score without end.
    static constexpr uint64_t kMaxBeats = 99;
    static constexpr uint64_t kMaxBeatType = 64;
    static constexpr uint64_t kMaxMeasures = 100000;

    ScoreBeat() = default;
    // Not checked: writers of the score refuse zero values where they take them.
    ScoreBeat(uint64_t beats, uint64_t beatType) : beats_(beats), beatType_(beatType) {}
    ScoreBeat(const ScoreBeat&) = default;
    ScoreBeat& operator=(const ScoreBeat&) = default;
    ~ScoreBeat() = default;

    // 0 throws std::range_error.
    void SetBeats(uint64_t beats);
    void SetBeatType(uint64_t beatType);
    uint64_t GetBeats() const { return beats_; }
    uint64_t GetBeatType() const { return beatType_; }

    // beats within 1..kMaxBeats and a beat type of a power of two up to
    // kMaxBeatType.
    static bool IsSupported(uint64_t beats, uint64_t beatType);

    // Ticks per measure; 0 for a beat type of 0.
    uint64_t GetMeasureLength() const;
    // "3/4".
    std::string ToString() const;

    bool operator==(const ScoreBeat& other) const { return beats_ == other.beats_ && beatType_ == other.beatType_; }
    bool operator!=(const ScoreBeat& other) const { return !(*this == other); }

private:
    uint64_t beats_ = 4;
    uint64_t beatType_ = 4;
};

}  // namespace nwsinger2
