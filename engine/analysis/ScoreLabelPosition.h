#pragma once

#include <cstdint>

#include "engine/core/ScoreTicks.h"

namespace nwsinger2 {

// A length or position counted three ways at once: notes, seconds and ticks
// (960 per quarter note). Fine ticks are ticks × 24 (worked out when asked, as
// every change to the ticks would change them alike), so that points, 24 per
// quarter note, come out of one integer division.
class ScoreLabelPosition {
public:
    static constexpr uint64_t kPointsPerQuarter = 24;

    ScoreLabelPosition() = default;
    // One note of ticks at tempo quarter notes per minute.
    ScoreLabelPosition(uint64_t ticks, double tempo);
    // A length already summed: count notes of ticks in seconds.
    ScoreLabelPosition(uint64_t count, double seconds, uint64_t ticks)
        : count_(count), seconds_(seconds), ticks_(ticks) {}
    ScoreLabelPosition(const ScoreLabelPosition&) = default;
    ScoreLabelPosition& operator=(const ScoreLabelPosition&) = default;
    ~ScoreLabelPosition() = default;

    // One more note of ticks at tempo; returns the new seconds.
    double Advance(uint64_t ticks, double tempo);
    void Add(const ScoreLabelPosition& other);
    // a - b field by field.
    void Subtract(const ScoreLabelPosition& a, const ScoreLabelPosition& b);
    void SetCount(uint64_t count) { count_ = count; }

    uint64_t GetCount() const { return count_; }
    double GetSeconds() const { return seconds_; }
    uint64_t GetTicks() const { return ticks_; }
    uint64_t GetFineTicks() const { return ticks_ * kPointsPerQuarter; }
    uint64_t GetPoints() const { return GetFineTicks() / kTicksPerQuarterNote; }

    static double TicksToSeconds(uint64_t ticks, double tempo) {
        return static_cast<double>(ticks) * 60.0 / (tempo * static_cast<double>(kTicksPerQuarterNote));
    }

private:
    uint64_t count_ = 0;
    double seconds_ = 0.0;
    uint64_t ticks_ = 0;
};

}  // namespace nwsinger2
