#include "app/songtrack/SongLength.h"

#include <algorithm>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"

namespace {

int NotesEndClock(const NoteTrack& notes) {
    if (notes.GetNumEvents() == 0) return 0;
    const juce::ValueTree last = notes.GetLastEvent();
    return TickTime::ClampToInt(int64_t{ToIntSafely(last[ScoreIds::Clock])} + ToIntSafely(last[ScoreIds::Duration]));
}

}  // namespace

bool SongFitsTrack(const NoteTrack& notes, const TempoTrack& tempo) {
    const int end = NotesEndClock(notes);
    return end <= kLongestSongClock && tempo.ClockToSeconds(end) <= kLongestSongSeconds;
}

juce::String SongTooLongNotice(const NoteTrack& notes, const TempoTrack& tempo, const juce::String& outcome) {
    constexpr double kLongestMinutes = kLongestSongSeconds / 60.0;
    const double minutes = std::max(tempo.ClockToSeconds(NotesEndClock(notes)) / 60.0, kLongestMinutes + 1.0);
    return "The song would last " + juce::String(static_cast<int64_t>(minutes)) + " minutes, longer than the " +
           juce::String(static_cast<int>(kLongestMinutes)) + " minutes a track can hold; " + outcome + ".";
}
