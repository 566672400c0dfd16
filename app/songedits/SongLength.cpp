/*
 * Decides whether a song is short enough for a track, and words the refusal when it is not. The
 * variants taking notes work out the end tick and pass it to those taking a tick, so both give the
 * same answer.
 */
#include "app/songedits/SongLength.h"

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"

namespace cantelo {

namespace {

int NotesEndClock(const NoteTrack& notes) {
    if (notes.GetNumEvents() == 0) return 0;
    const juce::ValueTree last = notes.GetLastEvent();
    // Summed in 64 bits and then clamped, so a huge duration gives a large end tick rather than a
    // negative one.
    return TickTime::ClampToInt(int64_t{ToIntSafely(last[ScoreIds::Clock])} + ToIntSafely(last[ScoreIds::Duration]));
}

}  // namespace

bool SongFitsTrack(const NoteTrack& notes, const TempoTrack& tempo) {
    return SongEndFitsTrack(NotesEndClock(notes), tempo);
}

bool SongEndFitsTrack(int endClock, const TempoTrack& tempo) {
    return endClock <= kLongestSongClock && tempo.ClockToSeconds(endClock) <= kLongestSongSeconds;
}

juce::String SongTooLongNotice(const NoteTrack& notes, const TempoTrack& tempo, const juce::String& outcome) {
    return SongEndTooLongNotice(NotesEndClock(notes), tempo, outcome);
}

juce::String SongEndTooLongNotice(int endClock, const TempoTrack& tempo, const juce::String& outcome) {
    const double seconds = tempo.ClockToSeconds(endClock);
    // Meant for a song that does not fit: one within the time limit is taken to be over the tick
    // limit. One over both is reported in minutes.
    if (seconds > kLongestSongSeconds)
        return "The song would last " + juce::String(static_cast<int64_t>(seconds / 60.0)) +
               " minutes, longer than the " + juce::String(static_cast<int>(kLongestSongSeconds / 60.0)) +
               " minutes a track can hold; " + outcome + ".";
    return "The song would reach " + juce::String(endClock / TickTime::kTicksPerQuarterNote) +
           " quarter notes, more than the " + juce::String(kLongestSongClock / TickTime::kTicksPerQuarterNote) +
           " a track can hold; " + outcome + ".";
}

}  // namespace cantelo
