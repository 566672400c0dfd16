#pragma once

namespace cantelo {

// A sung key preview carries the key signature in force in its note-on velocity,
// so that the preview sings the note's solfège name in that key. The key is
// packed as code = fifths + 7 + 15 x minor (0 to 29) and sent as (code + 1) / 127:
// the extra step keeps C-flat major (code 0) from arriving as velocity 0, which
// MIDI reads as a note-off.
float KeyPreviewVelocity(int fifths, bool minor);
// False for a velocity that packs no key; then C major.
bool DecodeKeyPreviewVelocity(float velocity, int& fifths, bool& minor);

}  // namespace cantelo
