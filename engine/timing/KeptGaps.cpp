#include "engine/timing/KeptGaps.h"

#include <algorithm>
#include <utility>

#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

void KeptGaps::Begin(const std::vector<uint64_t>& known, uint64_t phonemes, uint64_t statesPerPhoneme,
                     const IDurationDecider::SongReading& reading, uint64_t roomlessPhonemes) {
    // A decision whose frames never came is no use.
    if (framesToKeep_ != kNoFramesToKeep) kept_[framesToKeep_].reading = 0;
    framesToKeep_ = kNoFramesToKeep;
    recording_ = known.size() == phonemes * statesPerPhoneme + 1 && reading.id != 0;
    statesPerPhoneme_ = statesPerPhoneme;
    roomlessPhonemes_ = roomlessPhonemes;
    reading_ = reading;
    now_.reading = reading.id;
    now_.phonemes = phonemes;
    now_.targets.resize(known.size());
    for (uint64_t i = 0; i < known.size(); ++i)
        now_.targets[i] = known[i] != ITimingDecider::kNotDecided ? kNotFitted : kNotKnown;
    if (!known.empty()) now_.targets[0] = kNotFitted;
}

bool KeptGaps::Take(uint64_t from, uint64_t to, uint64_t target, std::vector<uint64_t>& endFrames) {
    if (!recording_ || statesPerPhoneme_ == 0 || to <= from || !IsTarget(target)) return false;
    // Newest first: the decision before this one shares the most with it.
    static_assert(kKeptDecisions == 2, "two decisions, newest first");
    const bool secondIsNewer = kept_[1].reading > kept_[0].reading;
    const Decision* byAge[kKeptDecisions] = {&kept_[secondIsNewer ? 1 : 0], &kept_[secondIsNewer ? 0 : 1]};
    for (const Decision* kept : byAge) {
        const Decision& last = *kept;
        if (last.reading == 0) continue;
        for (const IDurationDecider::SameEnds& same : reading_.same) {
            if (same.reading != last.reading || !TakeFrom(last, same, from, to, target, endFrames)) continue;
            now_.targets[to] = target;
            return true;
        }
    }
    return false;
}

bool KeptGaps::TakeFrom(const Decision& last, const IDurationDecider::SameEnds& same, uint64_t from, uint64_t to,
                        uint64_t target, std::vector<uint64_t>& endFrames) const {
    const uint64_t n = statesPerPhoneme_;
    const uint64_t phonemes = now_.phonemes;
    const uint64_t firstPhoneme = from / n;
    const uint64_t endPhoneme = (to + n - 1) / n;
    // The song's last phoneme is fitted as the last, so a gap reaching it
    // keeps its place only where the song kept its size.
    const bool beforeTheEnds = endPhoneme < phonemes && endPhoneme < last.phonemes;
    if (endPhoneme <= same.atStart && (beforeTheEnds || phonemes == last.phonemes) &&
        CopyGap(last, from, to, from, target, endFrames))
        return true;
    if (same.atEnd > phonemes || firstPhoneme < phonemes - same.atEnd) return false;
    const uint64_t lastFirstPhoneme = firstPhoneme + last.phonemes - phonemes;
    // The song's first phoneme and those with no room before the first note
    // are fitted by where they lie.
    const uint64_t placeFree = roomlessPhonemes_ > 0 ? roomlessPhonemes_ : 1;
    const bool movable = phonemes == last.phonemes || (firstPhoneme >= placeFree && lastFirstPhoneme >= placeFree);
    return movable && CopyGap(last, from, to, lastFirstPhoneme * n + from % n, target, endFrames);
}

bool KeptGaps::CopyGap(const Decision& last, uint64_t from, uint64_t to, uint64_t lastFrom, uint64_t target,
                       std::vector<uint64_t>& endFrames) {
    const uint64_t lastTo = lastFrom + (to - from);
    if (lastTo >= last.targets.size() || lastTo >= last.frames.size()) return false;
    // The same gap: known where it starts, known nowhere within, the same
    // target where it ends.
    if (last.targets[lastFrom] == kNotKnown || last.targets[lastTo] != target) return false;
    for (uint64_t i = lastFrom + 1; i < lastTo; ++i) {
        if (last.targets[i] != kNotKnown) return false;
    }
    const uint64_t start = endFrames[from];
    const uint64_t lastStart = last.frames[lastFrom];
    const auto lastFrames = last.frames.begin() + static_cast<std::ptrdiff_t>(lastFrom);
    // Most gaps start where they started: their frames are the old ones as they stand.
    if (start == lastStart) {
        std::copy(lastFrames + 1, lastFrames + static_cast<std::ptrdiff_t>(to - from + 1),
                  endFrames.begin() + static_cast<std::ptrdiff_t>(from + 1));
        return true;
    }
    for (uint64_t k = 1; k <= to - from; ++k) endFrames[from + k] = last.frames[lastFrom + k] - lastStart + start;
    return true;
}

void KeptGaps::Fitted(uint64_t to, uint64_t target, bool complete) {
    if (recording_ && to < now_.targets.size()) now_.targets[to] = complete && IsTarget(target) ? target : kNotFitted;
}

void KeptGaps::Finish(const std::vector<uint64_t>& endFrames) {
    if (!recording_) return;
    recording_ = false;
    if (endFrames.size() != now_.targets.size()) return;
    uint64_t oldest = 0;
    for (uint64_t k = 1; k < kKeptDecisions; ++k) {
        if (kept_[k].reading < kept_[oldest].reading) oldest = k;
    }
    std::swap(kept_[oldest], now_);
    framesToKeep_ = oldest;
}

void KeptGaps::KeepFrames(std::vector<uint64_t>& endFrames) {
    if (framesToKeep_ == kNoFramesToKeep) return;
    kept_[framesToKeep_].frames.swap(endFrames);
    framesToKeep_ = kNoFramesToKeep;
}

void KeptGaps::Forget() {
    recording_ = false;
    framesToKeep_ = kNoFramesToKeep;
    for (Decision& decision : kept_) decision.reading = 0;
}

}  // namespace nwsinger2
