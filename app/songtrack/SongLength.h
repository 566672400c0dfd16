#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "app/common/TickTime.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"

// A track's curve stores hold one value per 10 ticks and its frame tables one per 5 ms,
// both as long as the song. So that no small file can make them take gigabytes, a
// track takes no song from a file or a saved state that ends later than the longest
// song below, and no store or table ever grows past the caps, which leave room past it
// for the silence sung after the last note and for edits that lengthen the song.

inline constexpr double kLongestSongSeconds = 90.0 * 60.0;
// The longest song at the fastest tempo a track holds: a song that reaches it lasts
// longer than the longest song at any tempo.
inline constexpr int kLongestSongClock =
    static_cast<int>(kLongestSongSeconds / 60.0 * TempoTrack::kFastestTempo) * TickTime::kTicksPerQuarterNote;

// A saved curve stretch beyond this is refused rather than allocated.
inline constexpr int64_t kMaxCurveElements = int64_t{1} << 22;
inline constexpr int64_t kMaxFrames = int64_t{1} << 22;

// Whether the song of the notes, under the tempo map, is one a track takes: what the
// track sings ends with its notes, however far its marks reach.
bool SongFitsTrack(const NoteTrack& notes, const TempoTrack& tempo);
// What a load refused for a song that does not fit says, ending with what became of the
// track.
juce::String SongTooLongNotice(const NoteTrack& notes, const TempoTrack& tempo, const juce::String& outcome);
