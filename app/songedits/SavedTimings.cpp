/*
 * Moves timing values from a saved song onto a track's current timing list. CarrySavedTimings
 * pairs phoneme segments and suits labels that differ, with SavedTimingsWithin supplying its kind
 * of saved list, while PlaceSavedTimings goes by position alone. In both, kNoUserValue marks a
 * value the save does not hold, and such a value leaves the current one alone.
 */
#include "app/songedits/SavedTimings.h"

#include <algorithm>

#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"

namespace cantelo {

// Goes through ticks: at a steady 120 quarter notes a minute, 1.0 s is two quarter notes, which at
// a steady 60 gives 2.0 s.
double SavedTimeOnTempo(double seconds, const TempoTrack& savedTempo, const TempoTrack& tempo) {
    return tempo.ClockToSeconds(savedTempo.SecondsToClock(seconds));
}

void CarrySavedTimings(const std::vector<double>& saved, const std::vector<PhonemeSegment>& savedSegments,
                       const TempoTrack& savedTempo, const std::vector<std::string>& currentLabels,
                       const NoteTrack& currentNotes, const TempoTrack& tempo, bool tempoRemap,
                       std::vector<double>& current) {
    std::vector<PhonemeSegment> currentSegments;
    // Without segments the loop below has nothing to pair, so the current timing stays as it is.
    if (!BuildPhonemeSegments(currentLabels, currentNotes, currentSegments)) currentSegments.clear();

    const auto copy = [&](int i, int j) {
        if (i < 0 || j < 0 || static_cast<size_t>(i) >= saved.size() || static_cast<size_t>(j) >= current.size())
            return;
        const double value = saved[static_cast<size_t>(i)];
        if (value == SongTrackCurves::kNoUserValue) return;
        current[static_cast<size_t>(j)] = tempoRemap ? SavedTimeOnTempo(value, savedTempo, tempo) : value;
    };
    size_t s = 0, c = 0;
    while (s < savedSegments.size() && c < currentSegments.size()) {
        const PhonemeSegment& a = savedSegments[s];
        const PhonemeSegment& b = currentSegments[c];
        // A segment with a negative start is passed over on its own side only, so that the
        // remaining ones still pair up in order.
        if (a.start < 0) {
            ++s;
            continue;
        }
        if (b.start < 0) {
            ++c;
            continue;
        }
        const int savedCount = a.end - a.first;
        const int currentCount = b.end - b.first;
        if (savedCount > 0 && currentCount > 0) {
            // Saved values 0 to 9 against current 0 to 9 are all carried; against current 0 to 14
            // only value 0 is.
            if (savedCount == currentCount)
                for (int k = 0; k < savedCount; ++k) copy(a.first + k, b.first + k);
            else
                copy(a.first, b.first);
        }
        ++s;
        ++c;
    }
}

std::vector<double> SavedTimingsWithin(const juce::ValueTree& timing, const std::vector<PhonemeSegment>& segments) {
    int reach = 0;
    for (const PhonemeSegment& segment : segments) reach = std::max(reach, segment.end);
    juce::ValueTree bounded = timing;
    // Length and list are cut together, since ApplyTimingDifferences does nothing unless they
    // agree. The cut is made on a copy because a ValueTree refers to shared data, and the caller's
    // tree would change too.
    if (GetTimingDifferenceLength(timing) > reach) {
        bounded = timing.createCopy();
        bounded.setProperty(ParameterTreeIds::Length, reach, nullptr);
    }
    std::vector<double> saved(static_cast<size_t>(std::max(GetTimingDifferenceLength(bounded), 0)),
                              SongTrackCurves::kNoUserValue);
    ApplyTimingDifferences(bounded, saved);
    return saved;
}

void PlaceSavedTimings(const juce::ValueTree& timing, const TempoTrack& savedTempo, const TempoTrack& tempo,
                       bool tempoRemap, std::vector<double>& timings) {
    // If the tree's Length is not the size of timings, this list stays unset throughout and the
    // track's timing is unchanged.
    std::vector<double> saved(timings.size(), SongTrackCurves::kNoUserValue);
    ApplyTimingDifferences(timing, saved);
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i] != SongTrackCurves::kNoUserValue)
            timings[i] = tempoRemap ? SavedTimeOnTempo(saved[i], savedTempo, tempo) : saved[i];
}

}  // namespace cantelo
