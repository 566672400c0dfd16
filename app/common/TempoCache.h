#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

#include "app/common/CommonUtilities.h"

namespace cantelo {

// The tempo map of one tempo track: one segment per tempo event with its tempo
// (bpm), start tick and start time in seconds. Ticks before the first event run
// at 120 bpm; an empty cache converts at 120 bpm from tick 0.
//
// Each call holds the cache's own lock for its whole length; an owner that
// rebuilds and converts from several threads still serialises those with its own lock.
class CommonUtilities::TempoCache {
public:
    // Refills the segments from the tree's events in child order (not sorted here).
    void Rebuild(const juce::ValueTree& tempoTrack);
    void Clear();
    // The same map as a rebuild after an event was appended to the tree or its last event
    // removed, in constant time.
    void Append(const juce::ValueTree& event);
    void RemoveLast();

    int GetLockedCount() const;
    // Changes with every rebuild or clear, unique across all caches of the process: two
    // equal revisions mean the same map.
    uint64_t GetRevision() const;
    // Values of one segment; an index beyond the end (or negative) reads the last one.
    double GetBpmAt(int index) const;
    int GetTickAt(int index) const;
    double GetSecondsAt(int index) const;

    double TickToSeconds(int tick) const;
    // Expects the times in ascending order: the segment search only moves forward.
    std::vector<int> SecondsToTick(const std::vector<double>& seconds) const;
    int SecondsToTick(double seconds) const;
    // Each value as the single conversions above convert it, in any order, under one lock.
    void SecondsToTickEach(const std::vector<double>& seconds, std::vector<int>& ticks) const;
    void TickToSecondsEach(const std::vector<int>& ticks, std::vector<double>& seconds) const;

private:
    void AppendSegment(const juce::ValueTree& event);
    int FindSegmentOfTick(int tick) const;
    int FindSegmentOfSeconds(double seconds) const;
    int LastIndexFor(int index) const;
    // The segment values for callers that hold the lock.
    double BpmOf(int index) const;
    int TickOf(int index) const;
    double SecondsOf(int index) const;
    int TickOfSeconds(double seconds, int segment) const;
    // The single conversions for callers that hold the lock.
    double SecondsOfTick(int tick) const;
    int TickOfAnySeconds(double seconds) const;

    mutable juce::CriticalSection lock;
    std::vector<double> tempos;
    std::vector<int> startTicks;
    std::vector<double> startSeconds;
    uint64_t revision = 0;
};

}  // namespace cantelo
