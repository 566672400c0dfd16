/*
 * Turns a visible pitch range and pixel height into key rows.
 */
#include "app/pianoroll/PitchAxis.h"

#include <cmath>

namespace cantelo {

namespace {
constexpr double kRowsOnAxis = 100.0;
}

// A top of -0.25 gives ceil(115 - 25) = 90 as the top key.
PitchAxis::PitchAxis(double top, double bottom, double height)
    : topKey(static_cast<int>(std::ceil(kHighestNote - (top + 0.5) * kRowsOnAxis))) {
    view.height = height;
    view.top = top;
    view.bottom = bottom;
}

int PitchAxis::NoteAt(double y) const {
    // An empty or NaN range yields a note just below the shown keys, which IsShownKey rejects.
    if (!(view.bottom > view.top)) return BottomKey() - 1;
    return static_cast<int>((view.height - y) / RowHeight() + BottomNote());
}

}  // namespace cantelo
