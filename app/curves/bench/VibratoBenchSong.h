#pragma once

namespace cantelo {

// The vibrato views' benchmark song, released by main before JUCE shuts down.
void ReleaseVibratoBenchSong();

}  // namespace cantelo
