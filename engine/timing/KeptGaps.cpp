#include "engine/timing/KeptGaps.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/SameEntryRuns.h"
#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kComparedEntries = 256;

// Entry e of a decision's entries as its known end frames give it.
uint64_t KnownEntry(const std::vector<uint64_t>& known, uint64_t e) {
    return e == 0 ? 0 : known[e - 1];
}

}  // namespace

uint64_t KeptGaps::Begin(std::vector<uint64_t>& known, uint64_t phonemes, uint64_t statesPerPhoneme,
                         const IDurationDecider::SongReading& reading, uint64_t roomlessPhonemes,
                         std::vector<uint64_t>& endFrames) {
    // A decision whose frames never came is no use.
    if (framesToKeep_ != kNoFramesToKeep) kept_[framesToKeep_].reading = 0;
    framesToKeep_ = kNoFramesToKeep;
    recording_ = known.size() == phonemes * statesPerPhoneme && reading.id != 0;
    statesPerPhoneme_ = statesPerPhoneme;
    roomlessPhonemes_ = roomlessPhonemes;
    reading_ = reading;
    now_.reading = reading.id;
    now_.phonemes = phonemes;
    now_.roomlessPhonemes = roomlessPhonemes;
    now_.complete = true;
    // The known end frames are handed over, not copied: endFrames is laid out
    // from them below.
    if (recording_) now_.known.swap(known);
    const std::vector<uint64_t>& begunWith = recording_ ? now_.known : known;
    for (uint64_t k = 0; k < kKeptDecisions; ++k) {
        sameKnownAtEnd_[k] = 0;
        sameKnownCounted_[k] = false;
    }

    const Decision* from = nullptr;
    const uint64_t taken = FindUnchangedStart(from);
    const uint64_t heldTargets = now_.serial;
    now_.serial = ++lastSerial_;
    source_ = 0;
    sourceEntries_ = 0;
    firstWritten_ = std::numeric_limits<uint64_t>::max();
    if (from != nullptr) {
        TakeUnchangedStart(*from, taken, heldTargets, endFrames);
        targetsMarkedTo_ = taken + 1;
    } else {
        now_.targets.resize(begunWith.size() + 1);
        now_.targets[0] = kNotFitted;
        targetsMarkedTo_ = 1;
        endFrames.clear();
        endFrames.reserve(begunWith.size() + 1);
        endFrames.push_back(0);
    }
    endFrames.insert(endFrames.end(), begunWith.begin() + static_cast<std::ptrdiff_t>(taken), begunWith.end());
    return taken;
}

const KeptGaps::Lineage* KeptGaps::FindLineage(uint64_t serial) const {
    if (serial == 0) return nullptr;
    for (const Lineage& lineage : lineages_) {
        if (lineage.serial == serial) return &lineage;
    }
    return nullptr;
}

// Two decisions share the first entries each shares with a decision both
// descend from, as far as the lineages between them all share.
uint64_t KeptGaps::CountSharedEntries(uint64_t a, uint64_t b) const {
    if (FindLineage(a) == nullptr || FindLineage(b) == nullptr) return 0;
    constexpr uint64_t kEveryEntry = std::numeric_limits<uint64_t>::max();
    uint64_t ancestors[kLineages + 1];
    uint64_t sharedWithA[kLineages + 1];
    uint64_t count = 0;
    uint64_t serial = a;
    uint64_t shared = kEveryEntry;
    while (count <= kLineages) {
        ancestors[count] = serial;
        sharedWithA[count] = shared;
        ++count;
        const Lineage* lineage = FindLineage(serial);
        if (lineage == nullptr || lineage->source == 0) break;
        shared = std::min(shared, lineage->sharedEntries);
        serial = lineage->source;
    }
    uint64_t best = 0;
    serial = b;
    shared = kEveryEntry;
    for (uint64_t steps = 0; steps <= kLineages; ++steps) {
        for (uint64_t i = 0; i < count; ++i) {
            if (ancestors[i] == serial) best = std::max(best, std::min(shared, sharedWithA[i]));
        }
        const Lineage* lineage = FindLineage(serial);
        if (lineage == nullptr || lineage->source == 0) break;
        shared = std::min(shared, lineage->sharedEntries);
        serial = lineage->source;
    }
    return best;
}

// The targets this decision writes over, and the frames of the oldest kept
// decision once evicted, are mostly those of a decision or two before: only
// the entries they do not share with from are copied.
void KeptGaps::TakeUnchangedStart(const Decision& from, uint64_t taken, uint64_t heldTargets,
                                  std::vector<uint64_t>& endFrames) {
    const uint64_t entries = taken + 1;
    const uint64_t targetsHeld =
        std::max<uint64_t>(1, std::min({CountSharedEntries(heldTargets, from.serial), now_.targets.size(), entries}));
    now_.targets.resize(now_.known.size() + 1);
    now_.targets[0] = kNotFitted;
    std::copy(from.targets.begin() + static_cast<std::ptrdiff_t>(targetsHeld),
              from.targets.begin() + static_cast<std::ptrdiff_t>(entries),
              now_.targets.begin() + static_cast<std::ptrdiff_t>(targetsHeld));

    uint64_t framesHeld = 0;
    if (now_.framesOf != 0) {
        framesHeld = std::min(CountSharedEntries(now_.framesOf, from.serial), now_.frames.size());
        endFrames.swap(now_.frames);
        now_.framesOf = 0;
    }
    framesHeld = std::min(framesHeld, entries);
    endFrames.resize(framesHeld);
    endFrames.reserve(now_.known.size() + 1);
    if (framesHeld == 0) {
        endFrames.push_back(0);
        framesHeld = 1;
    }
    endFrames.insert(endFrames.end(), from.frames.begin() + static_cast<std::ptrdiff_t>(framesHeld),
                     from.frames.begin() + static_cast<std::ptrdiff_t>(entries));
    if (from.framesOf == from.serial) {
        source_ = from.serial;
        sourceEntries_ = entries;
    }
}

// Whether the known end frames from entry at on are kept decision k's,
// counted from the songs' ends. They are compared from the ends only as far
// as asked, since most takes ask about the end of the song alone; entry 0
// (frame 0) counts as the entries are laid out.
bool KeptGaps::IsKnownSameFrom(uint64_t k, uint64_t at) {
    const Decision& last = kept_[k];
    const uint64_t entries = now_.known.size() + 1;
    if (!recording_ || last.reading == 0 || at >= entries) return false;
    const uint64_t asked = entries - at;
    uint64_t& same = sameKnownAtEnd_[k];
    if (same >= asked) return true;
    if (sameKnownCounted_[k]) return false;
    const uint64_t both = std::min(now_.known.size(), last.known.size());
    const uint64_t upTo = std::min(asked, both);
    if (same < upTo) {
        const uint64_t* nowEnd = now_.known.data() + now_.known.size();
        const uint64_t* lastEnd = last.known.data() + last.known.size();
        same += SameEntryRuns::AtEnd<kComparedEntries>(nowEnd - same, lastEnd - same, upTo - same);
        if (same < upTo) {
            sameKnownCounted_[k] = true;
            return false;
        }
    }
    if (asked <= both) return true;
    // Past the shorter list's start: one entry more, frame 0 of at least one.
    sameKnownCounted_[k] = true;
    if (KnownEntry(now_.known, now_.known.size() - both) == KnownEntry(last.known, last.known.size() - both)) ++same;
    return same >= asked;
}

// The entries a run taken whole covers get their targets from it, so the
// others are marked as they are reached, in song order.
void KeptGaps::MarkTargetsUpTo(uint64_t end) {
    end = std::min<uint64_t>(end, now_.targets.size());
    if (targetsMarkedTo_ < end) firstWritten_ = std::min(firstWritten_, targetsMarkedTo_);
    for (uint64_t i = targetsMarkedTo_; i < end; ++i)
        now_.targets[i] = now_.known[i - 1] != ITimingDecider::kNotDecided ? kNotFitted : kNotKnown;
    targetsMarkedTo_ = std::max(targetsMarkedTo_, end);
}

// A run of gaps is taken whole only from a decision that a gap-by-gap take
// could take each of them from: made from the same duration reading's
// neighbour, with its frames at hand, nothing fitted short and the same
// phonemes without room before the first note.
KeptGaps::RunSource KeptGaps::RunSourceFor(const Decision& last) const {
    RunSource source;
    if (!recording_ || statesPerPhoneme_ == 0 || last.reading == 0 || !last.complete ||
        last.roomlessPhonemes != roomlessPhonemes_ || last.frames.size() != last.targets.size() ||
        last.known.size() + 1 != last.targets.size())
        return source;
    for (const IDurationDecider::SameEnds& same : reading_.same) {
        if (same.reading != last.reading) continue;
        source.decision = &last;
        source.same = &same;
        break;
    }
    return source;
}

uint64_t KeptGaps::FindUnchangedStart(const Decision*& from) const {
    const uint64_t n = statesPerPhoneme_;
    const uint64_t phonemes = now_.phonemes;
    uint64_t taken = 0;
    from = nullptr;
    for (const Decision& last : kept_) {
        const RunSource source = RunSourceFor(last);
        if (source.decision == nullptr) continue;
        // The gap ending at entry e holds phonemes up to (e + n - 1) / n; one
        // reaching the song's last phoneme keeps its place only where the
        // song kept its size.
        uint64_t limit = source.same->atStart * n;
        if (phonemes != last.phonemes) {
            const uint64_t shorter = std::min(phonemes, last.phonemes);
            limit = std::min(limit, shorter > 0 ? (shorter - 1) * n : 0);
        }
        // Entry 0 is frame 0 in both; entry e > 0 is known end frame e - 1.
        const uint64_t both = std::min(now_.known.size(), last.known.size());
        const uint64_t same =
            1 + SameEntryRuns::AtStart<kComparedEntries>(now_.known.data(), last.known.data(), std::min(limit, both));
        // The last known end frame among the same entries.
        uint64_t at = same;
        while (at > taken + 1 && now_.known[at - 2] == ITimingDecider::kNotDecided) --at;
        if (at > taken + 1) {
            taken = at - 1;
            from = &last;
        }
    }
    return from != nullptr ? taken : 0;
}

bool KeptGaps::TakeUnchangedEnd(uint64_t at, std::vector<uint64_t>& endFrames) {
    if (!recording_) return false;
    firstWritten_ = std::min(firstWritten_, at + 1);
    const uint64_t n = statesPerPhoneme_;
    const uint64_t phonemes = now_.phonemes;
    for (uint64_t k = 0; k < kKeptDecisions; ++k) {
        const Decision& last = kept_[k];
        if (at >= endFrames.size() || endFrames.size() != now_.known.size() + 1) continue;
        const RunSource source = RunSourceFor(last);
        if (source.decision == nullptr) continue;
        const uint64_t firstPhoneme = at / n;
        if (source.same->atEnd > phonemes || firstPhoneme < phonemes - source.same->atEnd) continue;
        const uint64_t lastAt = at + last.phonemes * n - phonemes * n;
        const uint64_t placeFree = roomlessPhonemes_ > 0 ? roomlessPhonemes_ : 1;
        const bool movable = phonemes == last.phonemes || (firstPhoneme >= placeFree && lastAt / n >= placeFree);
        if (!movable || lastAt >= last.frames.size() || last.frames[lastAt] != endFrames[at]) continue;
        if (!IsKnownSameFrom(k, at)) continue;
        MarkTargetsUpTo(at + 1);
        targetsMarkedTo_ = now_.targets.size();
        std::copy(last.frames.begin() + static_cast<std::ptrdiff_t>(lastAt + 1), last.frames.end(),
                  endFrames.begin() + static_cast<std::ptrdiff_t>(at + 1));
        std::copy(last.targets.begin() + static_cast<std::ptrdiff_t>(lastAt + 1), last.targets.end(),
                  now_.targets.begin() + static_cast<std::ptrdiff_t>(at + 1));
        return true;
    }
    return false;
}

bool KeptGaps::Take(uint64_t from, uint64_t to, uint64_t target, std::vector<uint64_t>& endFrames) {
    // A gap not taken is fitted and written from here on.
    firstWritten_ = std::min(firstWritten_, from + 1);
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
            MarkTargetsUpTo(to + 1);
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
    if (recording_ && to < now_.targets.size()) {
        firstWritten_ = std::min(firstWritten_, to);
        MarkTargetsUpTo(to + 1);
        now_.targets[to] = complete && IsTarget(target) ? target : kNotFitted;
    }
    if (!complete) now_.complete = false;
}

void KeptGaps::Finish(const std::vector<uint64_t>& endFrames) {
    if (!recording_) return;
    recording_ = false;
    if (endFrames.size() != now_.targets.size()) return;
    MarkTargetsUpTo(now_.targets.size());
    uint64_t oldest = 0;
    for (uint64_t k = 1; k < kKeptDecisions; ++k) {
        if (kept_[k].reading < kept_[oldest].reading) oldest = k;
    }
    lineages_[nextLineage_] = {now_.serial, source_, std::min(sourceEntries_, firstWritten_)};
    nextLineage_ = (nextLineage_ + 1) % kLineages;
    std::swap(kept_[oldest], now_);
    framesToKeep_ = oldest;
}

void KeptGaps::KeepFrames(std::vector<uint64_t>& endFrames) {
    if (framesToKeep_ == kNoFramesToKeep) return;
    Decision& finished = kept_[framesToKeep_];
    finished.frames.swap(endFrames);
    finished.framesOf = finished.serial;
    framesToKeep_ = kNoFramesToKeep;
}

void KeptGaps::Forget() {
    recording_ = false;
    framesToKeep_ = kNoFramesToKeep;
    for (Decision& decision : kept_) decision.reading = 0;
}

}  // namespace nwsinger2
