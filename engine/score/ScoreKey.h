#pragma once

#include <cstdint>

#include "engine/score/ScoreMode.h"

namespace nwsinger2 {

// A key signature: a mode and a count of fifths (negative for flats), kept
// both as given and reduced into 0..11.
class ScoreKey {
public:
    ScoreKey() = default;
    ScoreKey(const ScoreMode& mode, int32_t fifths);
    ScoreKey(const ScoreKey&) = default;
    ScoreKey& operator=(const ScoreKey&) = default;
    ~ScoreKey() = default;

    int32_t GetFifths() const { return fifths_; }
    // The count reduced into 0..11: -1 gives 11, 14 gives 2.
    int32_t GetReducedFifths() const { return reducedFifths_; }
    void SetFifths(int32_t fifths);
    const ScoreMode& GetMode() const { return mode_; }
    void SetMode(const ScoreMode& mode) { mode_ = mode; }

private:
    ScoreMode mode_;
    int32_t fifths_ = 0;
    int32_t reducedFifths_ = 0;
};

}  // namespace nwsinger2
