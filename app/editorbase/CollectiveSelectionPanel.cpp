/*
 * Turns mouse gestures made on the panels into one tick range in MainPanelStatus and applies the
 * clipboard actions to the notes and parameters inside it through the wrapper. BeginSelection
 * notes the Ctrl state and sets the anchor; DragSelection then spans the range between that anchor
 * and the mouse, so it relies on BeginSelection or UpdateRange having run first. Event positions
 * are converted to the overlay's coordinates, which lets panels at different offsets edit the same
 * range.
 */
#include "app/editorbase/CollectiveSelectionPanel.h"

#include <algorithm>
#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/editorbase/TickAxis.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

namespace {

const juce::Identifier kCollectiveClipType{"ClipboardValue"};

int StartOf(const juce::ValueTree& note) {
    return note[ScoreIds::Clock];
}

int EndOf(const juce::ValueTree& note) {
    // A negative duration would put the end before the start; the maximum turns such a note into
    // an empty one.
    return std::max(StartOf(note) + static_cast<int>(note[ScoreIds::Duration]), StartOf(note));
}

}  // namespace

CollectiveSelectionPanel::CollectiveSelectionPanel(NWSingerWrapper& track, const Score& songScore, bool isEditable,
                                                   double position, ControlPanelStatus& control, MainPanelStatus& main,
                                                   bool keepTempoOnEdit)
    : ClippedField(position),
      wrapper(track),
      score(songScore),
      controlStatus(control),
      mainStatus(main),
      editable(isEditable),
      keepTempo(keepTempoOnEdit) {
    setName("collective selection");
    // Clicks have to reach the panels below, whose RangeSelector passes them back to this overlay.
    setInterceptsMouseClicks(false, false);
}

CollectiveSelectionPanel::~CollectiveSelectionPanel() = default;

void CollectiveSelectionPanel::SetEditable(bool isEditable) {
    // The range is dropped whichever way the flag is set.
    editable = isEditable;
    mainStatus.ClearCollectiveSelectedRange();
}

void CollectiveSelectionPanel::CollectiveSelectedRangeChanged(int, int) {
    // The arguments are not needed, as paint reads the range from mainStatus.
    repaint();
}

double CollectiveSelectionPanel::XToTick(double x) const {
    return TickAxis{mainStatus.visibleStartClock, mainStatus.visibleEndClock, static_cast<double>(getWidth())}.XToTick(
        x);
}

// Distances are measured from the raw tick, not from the grid tick. In a note from 480 to 960, raw
// tick 700 is 220 from the start and 260 from the end, so a candidate inside the note becomes 480.
// If the grid candidate lies outside the note, the note's end can still win: note 500 to 700, raw
// 690 and candidate 720 give 700.
double CollectiveSelectionPanel::XToSnappedTick(double x, bool snap) const {
    const TickAxis axis{mainStatus.visibleStartClock, mainStatus.visibleEndClock, static_cast<double>(getWidth())};
    const double raw = axis.PointToTick(x, false, 0);
    double candidate = snap ? axis.PointToTick(x, true, controlStatus.QuantizeTicks()) : raw;
    int index = -1;
    const juce::ValueTree note = score.noteTrack.GetEventAt(static_cast<int>(raw), index);
    if (note.isValid()) {
        const double start = StartOf(note), end = EndOf(note);
        if (start <= candidate && candidate < end)
            candidate = std::abs(raw - start) <= std::abs(end - raw) ? start : end;
        else if (std::abs(end - raw) < std::abs(candidate - raw))
            candidate = end;
    }
    // The following note's start competes as well: raw 900 with candidate 960 and a next note at
    // 910 gives 910. With index -1 this looks at the first note, and an empty track skips the
    // step.
    if (index + 1 < score.noteTrack.GetNumEvents()) {
        const double next = StartOf(score.noteTrack.GetEvent(index + 1));
        if (std::abs(next - raw) < std::abs(candidate - raw)) candidate = next;
    }
    return candidate;
}

double CollectiveSelectionPanel::LocalX(const juce::MouseEvent& e) const {
    // getEventRelativeTo takes a non-const component; the cast only serves that signature and
    // nothing is modified.
    return e.getEventRelativeTo(const_cast<CollectiveSelectionPanel*>(this)).position.x;
}

bool CollectiveSelectionPanel::AcceptsGesture(const juce::MouseEvent& e) const {
    return controlStatus.editTool == ControlPanelStatus::BulkSelection && editable && !e.mods.isRightButtonDown();
}

void CollectiveSelectionPanel::Store(int start, int end) {
    mainStatus.SetCollectiveSelectedRange(start, end);
}

void CollectiveSelectionPanel::RangeSelector::BeginSelection(const juce::MouseEvent& e) {
    if (overlay == nullptr) return;
    // Stored before AcceptsGesture is asked, so a press without Ctrl clears the flag even when the
    // gesture is then refused. The repaint is needed in the Ctrl case because paint hides the
    // range while the flag is set.
    overlay->ctrlAtMouseDown = e.mods.isCommandDown();
    if (overlay->ctrlAtMouseDown) {
        overlay->repaint();
        return;
    }
    if (!overlay->AcceptsGesture(e)) return;
    const int tick = static_cast<int>(overlay->XToSnappedTick(overlay->LocalX(e), !e.mods.isAltDown()));
    if (e.mods.isShiftDown()) {
        // The anchor stays put, so repeated Shift clicks extend from the same place. With the
        // anchor at 480 to 960, a click at 1440 gives 480 to 1440 and one at 240 gives 240 to 960.
        overlay->Store(std::min(tick, overlay->anchorStart), std::max(overlay->anchorEnd, tick));
    } else {
        overlay->anchorStart = overlay->anchorEnd = tick;
        overlay->Store(tick, tick);
    }
    overlay->repaint();
}

// Widens the dragged range so that a note cut by either edge is taken in whole: for a note from
// 480 to 960, a start of 700 moves back to 480 and an end of 700 moves on to 960. A note that
// merely touches the range, ending at its start or beginning at its end, stays out.
void CollectiveSelectionPanel::RangeSelector::DragSelection(const juce::MouseEvent& e) {
    if (overlay == nullptr || overlay->ctrlAtMouseDown || !overlay->AcceptsGesture(e)) return;
    const int tick = static_cast<int>(overlay->XToSnappedTick(overlay->LocalX(e), !e.mods.isAltDown()));
    int start = std::min(tick, overlay->anchorStart);
    int end = std::max(overlay->anchorEnd, tick);
    const NoteTrack& notes = overlay->score.noteTrack;
    int index = -1;
    juce::ValueTree note = notes.GetEventAt(start, index);
    // When no note is found at the start, or the one found ended earlier, the next note is tested
    // instead.
    if (!note.isValid() || EndOf(note) < start) note = notes.GetEvent(index + 1);
    if (note.isValid() && StartOf(note) <= start && start < EndOf(note)) start = StartOf(note);
    note = notes.GetEventAt(end, index);
    if (note.isValid() && StartOf(note) < end && end <= EndOf(note)) end = EndOf(note);
    overlay->Store(start, end);
    overlay->repaint();
}

void CollectiveSelectionPanel::RangeSelector::UpdateRange(const juce::ValueTree& note) {
    if (overlay == nullptr || !note.isValid()) return;
    // Reached by a mouse-down without Ctrl.
    overlay->ctrlAtMouseDown = false;
    const int start = StartOf(note), end = EndOf(note);
    const MainPanelStatus& status = overlay->mainStatus;
    // Returning here keeps a wider range and its anchor when a note inside it is clicked.
    if (status.HasCollectiveSelectedRange() && status.collectiveStart <= start && end <= status.collectiveEnd) return;
    // Both ends of the note become the anchor, so a later drag in either direction keeps the whole
    // note selected.
    overlay->anchorStart = start;
    overlay->anchorEnd = end;
    overlay->Store(start, end);
    overlay->repaint();
}

void CollectiveSelectionPanel::Delete() {
    if (!mainStatus.HasCollectiveSelectedRange()) return;
    wrapper.DeleteNotesAndParameters({{mainStatus.collectiveStart, mainStatus.collectiveEnd}}, keepTempo);
}

void CollectiveSelectionPanel::Cut(Clipboard& clipboard) {
    // Copy comes first because Delete removes the content it reads.
    Copy(clipboard);
    Delete();
}

void CollectiveSelectionPanel::Copy(Clipboard& clipboard) {
    // An empty range, or one that yields no children below, leaves the clipboard's earlier content
    // in place.
    if (!mainStatus.HasCollectiveSelectedRange() || mainStatus.collectiveStart == mainStatus.collectiveEnd) return;
    juce::ValueTree root(kCollectiveClipType);
    wrapper.CopyNotesAndParameters({mainStatus.collectiveStart, mainStatus.collectiveEnd}, root);
    if (root.getNumChildren() > 0) clipboard.Set(Clipboard::kCollectiveSelection, root, {});
}

void CollectiveSelectionPanel::Paste(Clipboard& clipboard, double seconds) {
    int kind = -1;
    juce::ValueTree clip;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, clip, curves);
    // Content copied as any other kind is ignored.
    if (kind != Clipboard::kCollectiveSelection || !clip.isValid() || clip.getNumChildren() == 0) return;
    wrapper.PasteNotesAndParameters(clip, score.tempoTrack->SecondsToClock(seconds), keepTempo);
}

void CollectiveSelectionPanel::SelectAll() {
    int end = 0;
    // The length is updated only if it is not known yet. If that fails, the selection becomes 0 to
    // 0.
    if (wrapper.IsAnalysedLengthKnown() || wrapper.UpdateAnalysedLength())
        end = std::max(0, wrapper.GetLengthInClocks());
    Store(0, end);
}

void CollectiveSelectionPanel::paint(juce::Graphics& g) {
    // A Ctrl press hides the range without clearing it; it shows again once a later press resets
    // the flag.
    if (!isEnabled() || ctrlAtMouseDown || controlStatus.editTool != ControlPanelStatus::BulkSelection) return;
    const TickAxis axis{mainStatus.visibleStartClock, mainStatus.visibleEndClock, static_cast<double>(getWidth())};
    PaintTickRange(g, axis, mainStatus.collectiveStart, mainStatus.collectiveEnd, getHeight(),
                   juce::Colour(0xff00ffff));
}

}  // namespace cantelo
