#pragma once

#include <cstddef>
#include <cstdint>

#include "app/document/MarkCursors.h"

namespace cantelo {

// Where a write of a score to the engine stands between two of its notes: what a write
// of the notes after it resumes from.
struct EngineWritePoint {
    // Engine calls made before it.
    size_t events = 0;
    // The end of what was written, in ticks.
    int64_t written = 0;
    // Mark clocks not yet reached.
    size_t marksLeft = 0;
    MarkCursors cursors;

    // Whether a write standing here goes on as one standing at other, whatever was
    // written before either.
    bool GoesOnAs(const EngineWritePoint& other) const {
        return written == other.written && marksLeft == other.marksLeft && cursors == other.cursors;
    }
};

// The engine calls a write of the changed notes replaces: count calls from first on,
// as the last write numbered them.
struct EngineSpan {
    size_t first = 0;
    size_t count = 0;
};

}  // namespace cantelo
