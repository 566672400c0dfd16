/*
 * Measures a song by where its last note ends and holds that against two limits, one in ticks and
 * one in seconds under the tempo map. The refusal text repeats the measurement to tell which limit
 * was passed.
 */
#include "app/songtrack/SongLength.h"

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"

namespace {

int NotesEndClock(const NoteTrack& notes) {
    if (notes.GetNumEvents() == 0) return 0;
    const juce::ValueTree last = notes.GetLastEvent();
    // Added in 64 bits because two large ints could overflow together; the clamp brings the sum
    // back into int range.
    return TickTime::ClampToInt(int64_t{ToIntSafely(last[ScoreIds::Clock])} + ToIntSafely(last[ScoreIds::Duration]));
}

}  // namespace

bool SongFitsTrack(const NoteTrack& notes, const TempoTrack& tempo) {
    const int end = NotesEndClock(notes);
    return end <= kLongestSongClock && tempo.ClockToSeconds(end) <= kLongestSongSeconds;
}

juce::String SongTooLongNotice(const NoteTrack& notes, const TempoTrack& tempo, const juce::String& outcome) {
    const int end = NotesEndClock(notes);
    const double seconds = tempo.ClockToSeconds(end);
    // Time is tested first, so the quarter-note text below serves songs that pass the tick limit
    // alone.
    if (seconds > kLongestSongSeconds)
        return "The song would last " + juce::String(static_cast<int64_t>(seconds / 60.0)) +
               " minutes, longer than the " + juce::String(static_cast<int>(kLongestSongSeconds / 60.0)) +
               " minutes a track can hold; " + outcome + ".";
    return "The song would reach " + juce::String(end / TickTime::kTicksPerQuarterNote) +
           " quarter notes, more than the " + juce::String(kLongestSongClock / TickTime::kTicksPerQuarterNote) +
           " a track can hold; " + outcome + ".";
}
