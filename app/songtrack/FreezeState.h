#pragma once

namespace cantelo {

// Where a track's freeze stands. Any thread may read it.
enum class FreezeState {
    kNotFrozen,
    kFreezing,  // the song is being rendered into the freeze file
    kFrozen,    // playback reads the freeze file
};

}  // namespace cantelo
