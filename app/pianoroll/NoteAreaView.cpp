/*
 * Converts between pixels in the note area and musical coordinates, ticks across and key values
 * upwards. Horizontal conversion goes through the TickAxis, while vertical conversion rests on
 * RowHeight and BottomValue, which ValueToY and PositionToClockPitch apply in opposite directions.
 * Note rectangles and edge hit tests build on these.
 */
#include "app/pianoroll/NoteAreaView.h"

#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/editorstate/TickGrid.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

namespace {
constexpr double kKeysPerViewUnit = 100.0;
constexpr double kLowestKeyValue = 16.0;
constexpr double kMaxEdgeZonePixels = 15.0;
}  // namespace

TickAxis NoteAreaView::Axis() const {
    return {startClock, endClock, width};
}

double NoteAreaView::PixelsPerTick() const {
    return Axis().PixelsPerTick();
}

double NoteAreaView::RowHeight() const {
    return height / ((bottom - top) * kKeysPerViewUnit);
}

// A larger bottom means lower keys. With top 0, bottom 0.25 and height 500, rows are 20 pixels
// high and the bottom value is 41, so value 66 lies at y = 0.
double NoteAreaView::BottomValue() const {
    return (0.5 - bottom) * kKeysPerViewUnit + kLowestKeyValue;
}

double NoteAreaView::ValueToY(double value) const {
    return height - RowHeight() * (value - BottomValue());
}

// Positions outside the area are clamped to its edge first. Only the tick snaps; the key value
// keeps its fraction.
juce::Point<double> NoteAreaView::PositionToClockPitch(float x, float y, bool snap) const {
    const double cx = std::clamp(static_cast<double>(x), 0.0, width);
    const double cy = std::clamp(static_cast<double>(y), 0.0, height);
    const double value = (height - cy) / RowHeight() + BottomValue();
    double tick = Axis().XToTick(cx);
    // A quantize of 0 becomes a step of 1, so the tick is still quantized.
    if (snap) tick = SingerConstants::QuantizeValue(tick, quantize == 0 ? 1 : quantize);
    return {tick, value};
}

int NoteAreaView::KeyOfNote(const juce::ValueTree& note) {
    const int number = CommonUtilities::GetNoteNumber(note);
    return number > kHighestNoteNumber ? kTopKey : number + 12;
}

juce::Rectangle<double> NoteAreaView::NoteBounds(const juce::ValueTree& note) const {
    const double clock = static_cast<int>(note[ScoreIds::Clock]);
    const double duration = static_cast<int>(note[ScoreIds::Duration]);
    const double x1 = ClockToX(clock);
    const double x2 = ClockToX(clock + duration);
    const double row = RowHeight();
    const double rowBottom = ValueToY(KeyOfNote(note));
    // A key's value marks the lower edge of its row, so the rectangle extends one row up from
    // there.
    return {std::min(x1, x2), rowBottom - row, std::abs(x2 - x1), row};
}

// Returns 1 for the left edge, 2 for the right and 0 for the body. A 30-pixel note has 10-pixel
// zones, so a middle third always remains; from 45 pixels on they stay at 15. An x left of the
// note also gives 1, so the caller must know the pointer is on it.
int NoteEdgeAt(float pointerX, const juce::Rectangle<double>& note, int editTool, bool ctrl) {
    if (editTool == ControlPanelStatus::BulkSelection && !ctrl) return 0;
    const double zone = std::min(note.getWidth() / 3.0, kMaxEdgeZonePixels);
    const double offset = pointerX - note.getX();
    if (offset < zone) return 1;
    if (offset > note.getWidth() - zone) return 2;
    return 0;
}

int NoteEndClock(const juce::ValueTree& note) {
    return static_cast<int>(note[ScoreIds::Clock]) + static_cast<int>(note[ScoreIds::Duration]);
}

}  // namespace cantelo
