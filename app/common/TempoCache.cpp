/*
 * Converts between ticks and seconds over a piecewise constant tempo map. Three parallel vectors
 * hold each segment's tempo, start tick and start time, and they grow and shrink together. A
 * conversion finds the segment by binary search and adds the distance into it at that segment's
 * tempo, so the events have to arrive in ascending clock order. Public methods take the lock and
 * then call private helpers that assume it is held.
 */
#include "app/common/TempoCache.h"

#include <atomic>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"

namespace cantelo {

namespace {

// The binary search over segment starts: the last segment whose start is not after
// the value, or segment 0 for a value before the first start.
template <typename Value, typename StartOf>
int FindSegment(Value value, int count, StartOf startOf) {
    // Segments before low start at or before the value, and those from high on start after it.
    // With starts 0, 480 and 960, the value 700 moves low to 1, then high to 2, and returns 1. A
    // count of 0 returns 0, which the segment readers accept.
    int low = 0;
    int high = count;
    while (low + 1 < high) {
        const int middle = (low + high) / 2;
        const Value start = startOf(middle);
        if (value < start) {
            high = middle;
        } else if (value == start) {
            // Where several segments share this start, any of them may be returned; the distance
            // into the segment is zero, so the converted result is the same.
            return middle;
        } else {
            low = middle;
        }
    }
    return low;
}

uint64_t NextRevision() {
    // Atomic because caches with different locks share it. The first number given out is 1, so 0
    // belongs only to caches that were never changed, which are all empty.
    static std::atomic<uint64_t> next{0};
    return ++next;
}

}  // namespace

void CommonUtilities::TempoCache::Rebuild(const juce::ValueTree& tempoTrack) {
    const juce::ScopedLock scopedLock(lock);
    revision = NextRevision();
    tempos.clear();
    startTicks.clear();
    startSeconds.clear();
    const size_t count = static_cast<size_t>(tempoTrack.getNumChildren());
    tempos.reserve(count);
    startTicks.reserve(count);
    startSeconds.reserve(count);
    for (const auto& event : tempoTrack) AppendSegment(event);
}

void CommonUtilities::TempoCache::AppendSegment(const juce::ValueTree& event) {
    const double tempo = event[ScoreIds::Tempo];
    const int tick = event[ScoreIds::Clock];
    if (startTicks.empty()) {
        // The first segment has no predecessor, so the time up to it is counted at the default
        // tempo.
        startSeconds.push_back(TickTime::TicksToSeconds(tick, TickTime::kDefaultBpm));
    } else {
        // Widened before subtracting, so that two distant int ticks cannot overflow.
        const int64_t ticks = static_cast<int64_t>(tick) - startTicks.back();
        // The stretch up to this event runs at the previous event's tempo. That is why the new
        // tempo and tick are pushed only afterwards: back() must still mean the previous segment
        // here.
        startSeconds.push_back(startSeconds.back() + TickTime::TicksToSeconds(ticks, tempos.back()));
    }
    tempos.push_back(tempo);
    startTicks.push_back(tick);
}

void CommonUtilities::TempoCache::Append(const juce::ValueTree& event) {
    const juce::ScopedLock scopedLock(lock);
    revision = NextRevision();
    AppendSegment(event);
}

void CommonUtilities::TempoCache::RemoveLast() {
    const juce::ScopedLock scopedLock(lock);
    // A new number is taken even when there is nothing to remove, so differing revisions do not
    // prove that the maps differ.
    revision = NextRevision();
    if (tempos.empty()) return;
    // Each start time depends only on earlier segments, so dropping the last one needs no
    // recalculation.
    tempos.pop_back();
    startTicks.pop_back();
    startSeconds.pop_back();
}

void CommonUtilities::TempoCache::Clear() {
    const juce::ScopedLock scopedLock(lock);
    revision = NextRevision();
    tempos.clear();
    startTicks.clear();
    startSeconds.clear();
}

// The count can be out of date once the lock is released; a stale index still reads the last
// segment as long as one remains.
int CommonUtilities::TempoCache::GetLockedCount() const {
    const juce::ScopedLock scopedLock(lock);
    return static_cast<int>(tempos.size());
}

uint64_t CommonUtilities::TempoCache::GetRevision() const {
    const juce::ScopedLock scopedLock(lock);
    return revision;
}

int CommonUtilities::TempoCache::LastIndexFor(int index) const {
    const auto count = static_cast<unsigned>(tempos.size());
    // As unsigned, a negative index becomes very large, so one comparison catches both ends: with
    // 3 segments, -1 gives 2. An empty cache gives -1, so callers test for empty first.
    return static_cast<unsigned>(index) < count ? index : static_cast<int>(count) - 1;
}

double CommonUtilities::TempoCache::BpmOf(int index) const {
    // The fallbacks here and in TickOf and SecondsOf let an empty cache convert as one segment
    // from tick 0 at the default tempo, with no special case in the conversions.
    return tempos.empty() ? TickTime::kDefaultBpm : tempos[static_cast<size_t>(LastIndexFor(index))];
}

int CommonUtilities::TempoCache::TickOf(int index) const {
    return startTicks.empty() ? 0 : startTicks[static_cast<size_t>(LastIndexFor(index))];
}

double CommonUtilities::TempoCache::SecondsOf(int index) const {
    return startSeconds.empty() ? 0.0 : startSeconds[static_cast<size_t>(LastIndexFor(index))];
}

double CommonUtilities::TempoCache::GetBpmAt(int index) const {
    const juce::ScopedLock scopedLock(lock);
    return BpmOf(index);
}

int CommonUtilities::TempoCache::GetTickAt(int index) const {
    const juce::ScopedLock scopedLock(lock);
    return TickOf(index);
}

double CommonUtilities::TempoCache::GetSecondsAt(int index) const {
    const juce::ScopedLock scopedLock(lock);
    return SecondsOf(index);
}

int CommonUtilities::TempoCache::FindSegmentOfTick(int tick) const {
    return FindSegment(tick, static_cast<int>(startTicks.size()), [this](int i) { return TickOf(i); });
}

int CommonUtilities::TempoCache::FindSegmentOfSeconds(double seconds) const {
    return FindSegment(seconds, static_cast<int>(startSeconds.size()), [this](int i) { return SecondsOf(i); });
}

double CommonUtilities::TempoCache::TickToSeconds(int tick) const {
    const juce::ScopedLock scopedLock(lock);
    return SecondsOfTick(tick);
}

double CommonUtilities::TempoCache::SecondsOfTick(int tick) const {
    if (tick <= 0) return 0.0;
    const int segment = FindSegmentOfTick(tick);
    const int64_t ticksIntoSegment = static_cast<int64_t>(tick) - TickOf(segment);
    return SecondsOf(segment) + TickTime::TicksToSeconds(ticksIntoSegment, BpmOf(segment));
}

int CommonUtilities::TempoCache::TickOfSeconds(double seconds, int segment) const {
    const double secondsIntoSegment = seconds - SecondsOf(segment);
    const double ticksIntoSegment = TickTime::SecondsToTicks(secondsIntoSegment, BpmOf(segment));
    // Only the offset is rounded, so a time exactly at a segment's start returns that segment's
    // stored tick.
    return TickTime::ClampToInt(TickOf(segment) + TickTime::RoundHalfAwayFromZero(ticksIntoSegment));
}

std::vector<int> CommonUtilities::TempoCache::SecondsToTick(const std::vector<double>& seconds) const {
    const juce::ScopedLock scopedLock(lock);
    std::vector<int> ticks(seconds.size(), 0);
    // A negative first time leaves the whole list at 0, later positive times included;
    // SecondsToTickEach judges each time by itself.
    if (seconds.empty() || seconds.front() < 0.0) return ticks;
    const int count = static_cast<int>(tempos.size());
    int segment = FindSegmentOfSeconds(seconds.front());
    // The segment carries over from one time to the next, so only the first needs a search. A time
    // earlier than the one before it would be measured from a segment that starts too late.
    for (size_t k = 0; k < seconds.size(); ++k) {
        while (segment + 1 < count && SecondsOf(segment + 1) <= seconds[k]) ++segment;
        ticks[k] = TickOfSeconds(seconds[k], segment);
    }
    return ticks;
}

int CommonUtilities::TempoCache::SecondsToTick(double seconds) const {
    const juce::ScopedLock scopedLock(lock);
    return TickOfAnySeconds(seconds);
}

int CommonUtilities::TempoCache::TickOfAnySeconds(double seconds) const {
    if (seconds < 0.0) return 0;
    return TickOfSeconds(seconds, FindSegmentOfSeconds(seconds));
}

// Searches afresh for each time, which is what permits any order. The single lock means that all
// results come from the same map, even if another thread is waiting to rebuild it.
void CommonUtilities::TempoCache::SecondsToTickEach(const std::vector<double>& seconds, std::vector<int>& ticks) const {
    const juce::ScopedLock scopedLock(lock);
    ticks.resize(seconds.size());
    for (size_t k = 0; k < seconds.size(); ++k) ticks[k] = TickOfAnySeconds(seconds[k]);
}

void CommonUtilities::TempoCache::TickToSecondsEach(const std::vector<int>& ticks, std::vector<double>& seconds) const {
    const juce::ScopedLock scopedLock(lock);
    seconds.resize(ticks.size());
    for (size_t k = 0; k < ticks.size(); ++k) seconds[k] = SecondsOfTick(ticks[k]);
}

}  // namespace cantelo
