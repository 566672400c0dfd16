#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"

// A track's curve stores hold one value per 10 ticks and its frame tables one per 5 ms,
// both as long as the song. So that no small file can make them take gigabytes, a
// track takes no song from a file or a saved state that ends later than the longest
// song below, and no store or table ever grows past the caps, which leave room past it
// for the silence sung after the last note and for edits that lengthen the song.

namespace cantelo {

inline constexpr double kLongestSongSeconds = 4 * 60 * 60;
// 34,952 quarter notes: 87 minutes at the fastest tempo a track holds.
inline constexpr int kLongestSongClock = 1 << 25;

// A saved curve stretch beyond this is refused rather than allocated.
inline constexpr int64_t kMaxCurveElements = int64_t{1} << 22;
inline constexpr int64_t kMaxFrames = int64_t{1} << 23;

// Whether the song of the notes, under the tempo map, is one a track takes: what the
// track sings ends with its notes, however far its marks reach.
bool SongFitsTrack(const NoteTrack& notes, const TempoTrack& tempo);
// The same for a song whose last note ends at endClock.
bool SongEndFitsTrack(int endClock, const TempoTrack& tempo);
// What a load refused for a song that does not fit says, ending with what became of the
// track.
juce::String SongTooLongNotice(const NoteTrack& notes, const TempoTrack& tempo, const juce::String& outcome);
juce::String SongEndTooLongNotice(int endClock, const TempoTrack& tempo, const juce::String& outcome);

}  // namespace cantelo
