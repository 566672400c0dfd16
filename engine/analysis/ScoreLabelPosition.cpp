/*
 * Adds and subtracts lengths in notes, seconds and ticks together, each note's seconds worked out
 * at its own tempo.
 */
#include "engine/analysis/ScoreLabelPosition.h"

namespace nwsinger2 {

ScoreLabelPosition::ScoreLabelPosition(uint64_t ticks, double tempo)
    : count_(1), seconds_(TicksToSeconds(ticks, tempo)), ticks_(ticks) {}

double ScoreLabelPosition::Advance(uint64_t ticks, double tempo) {
    ++count_;
    ticks_ += ticks;
    seconds_ += TicksToSeconds(ticks, tempo);
    return seconds_;
}

void ScoreLabelPosition::Add(const ScoreLabelPosition& other) {
    count_ += other.count_;
    seconds_ += other.seconds_;
    ticks_ += other.ticks_;
}

// Notes and ticks are unsigned, so a must not be less than b in either.
void ScoreLabelPosition::Subtract(const ScoreLabelPosition& a, const ScoreLabelPosition& b) {
    count_ = a.count_ - b.count_;
    seconds_ = a.seconds_ - b.seconds_;
    ticks_ = a.ticks_ - b.ticks_;
}

}  // namespace nwsinger2
