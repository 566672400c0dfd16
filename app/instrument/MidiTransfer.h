#pragma once

#include "app/instrument/MidiCaptureTracks.h"
#include "app/singer/Singer.h"

namespace cantelo {

// "Transfer MIDI": merges what a recording captured into the song as one undo step.
// Tempo and time signatures: the marks inside the recorded span are replaced by the
// host's, those before and after it stay. Notes: song notes the captured ones overlap
// are replaced (a note with the same start and end only takes the new pitch, and a
// solfège lyric the new syllable); song notes before the first captured note and
// after the last are never touched. False, with nothing changed, without a voice; no
// step at all when neither notes nor tempo take part. The capture stays as it is.
bool TransferCapturedMidi(Singer& track, MidiCaptureTracks& capture);

}  // namespace cantelo
