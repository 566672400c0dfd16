/*
 * Answers three questions about stepping through and moving notes: whether a selection can move in
 * time, which note comes next, and how far to scroll to show one. The functions keep no state and
 * change nothing they are given.
 */
#include "app/pianoroll/SelectionSteps.h"

#include <algorithm>

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {
int ClockOf(const NoteEntry& entry) {
    return static_cast<int>(entry.note[ScoreIds::Clock]);
}
}  // namespace

bool CanMoveSelection(const std::vector<NoteEntry>& entries, const std::vector<int>& selected, int delta) {
    const int count = static_cast<int>(entries.size());
    const auto isSelected = [&](int index) {
        return std::find(selected.begin(), selected.end(), index) != selected.end();
    };
    // Only direct neighbours are compared, so the entries must be in clock order. Indices outside
    // the list are skipped.
    for (const int index : selected) {
        if (index < 0 || index >= count) continue;
        const auto& entry = entries[static_cast<size_t>(index)];
        // A delta of 0 is checked against the previous note too, so an existing overlap there
        // refuses it.
        if (delta <= 0) {
            if (index == 0) {
                if (ClockOf(entry) + delta < 0) return false;
            } else if (!isSelected(index - 1) &&
                       ClockOf(entry) + delta < NoteEndClock(entries[static_cast<size_t>(index - 1)].note)) {
                return false;
            }
        } else if (index + 1 < count && !isSelected(index + 1) &&
                   ClockOf(entries[static_cast<size_t>(index + 1)]) < NoteEndClock(entry.note) + delta) {
            return false;
        }
    }
    return true;
}

int AdjacentNoteTarget(int noteCount, const std::vector<int>& selected, bool forward) {
    if (noteCount <= 0) return -1;
    if (selected.empty()) return forward ? 0 : noteCount - 1;
    if (forward) return (*std::max_element(selected.begin(), selected.end()) + 1) % noteCount;
    // Adding noteCount first keeps the dividend from going negative: with 5 notes and 0 the
    // lowest, (0 + 5 - 1) % 5 = 4.
    return (*std::min_element(selected.begin(), selected.end()) + noteCount - 1) % noteCount;
}

juce::Point<double> RevealOffsets(const juce::Rectangle<double>& note, const NoteAreaView& view) {
    const double x = note.getX(), y = note.getY(), w = note.getWidth(), h = note.getHeight();
    double rows = 0.0;
    // The row above wins when both rows cannot fit. A negative result scrolls up: y = 10 and h =
    // 20 give -10 pixels.
    if (y - h < 0.0)
        rows = y - h;
    else if (y + h > view.height)
        rows = y + h - view.height;
    double ticks = 0.0;
    // The right edge is tested first, so a note wider than the view is aligned by its end.
    if (x + w > view.width)
        ticks = (x + w - view.width) / view.PixelsPerTick();
    else if (x < 0.0)
        ticks = x / view.PixelsPerTick();
    // Pixels become pitch units: 50 pixels of a 500-pixel height showing a range of 0.2 give 0.02.
    const double vertical = view.height > 0.0 ? rows * (view.bottom - view.top) / view.height : 0.0;
    return {ticks, vertical};
}

}  // namespace cantelo
