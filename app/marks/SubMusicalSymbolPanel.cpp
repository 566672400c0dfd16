/*
 * Shows the marks of one type from an event track as a lane of labelled boxes, and turns mouse and
 * clipboard actions into edits. The entries hold copies of the track's marks, and edits go to the
 * marks interface rather than to those copies. ReloadMarks rebuilds the entries from the track,
 * after which UpdateMarkPosition has to place their boxes. Selection and a wanted popup are
 * carried over a reload by clock, because indices may change. Drags and erasures are only previews
 * until the mouse button is released.
 */
#include "app/marks/SubMusicalSymbolPanel.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/editorbase/BasePanel.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MarkDrag.h"
#include "app/marks/MarkEditMenu.h"
#include "app/marks/MarkLaneQueries.h"
#include "app/marks/MarkPaste.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IMusicalMark.h"

namespace cantelo {

namespace {

constexpr float kLabelFontHeight = 15.0f;
constexpr double kGhostAlpha = 0.5;

juce::Font LabelFont() {
    return juce::Font("Arial", kLabelFontHeight, juce::Font::plain);
}

// A mark without a clock gives a void var, which would otherwise be read as clock 0.
bool HasClock(const juce::ValueTree& mark) {
    const juce::var& clock = mark[ScoreIds::Clock];
    return clock.isInt() || clock.isInt64();
}

int ClockOf(const juce::ValueTree& mark) {
    return static_cast<int>(mark[ScoreIds::Clock]);
}

// The drawn shape of a mark inside its label box.
juce::Rectangle<float> BoxShape(juce::Rectangle<double> box) {
    // The limits at 0 keep a very small box from getting a negative size: a box 5 high would
    // otherwise become -1 high.
    return juce::Rectangle<double>(box.getX() + 1.0, box.getY() + 3.0, std::max(box.getWidth() - 2.0, 0.0),
                                   std::max(box.getHeight() - 6.0, 0.0))
        .toFloat();
}

}  // namespace

SubMusicalSymbolPanel::SubMusicalSymbolPanel(const juce::String& name, IMusicalMark& marks_, bool editable_,
                                             const Score& score_, const EventTrack& track_,
                                             const juce::Identifier& type_, const MainPanelStatus& mainStatus_,
                                             const ControlPanelStatus& controlStatus_,
                                             juce::ApplicationCommandManager& commands_,
                                             const MarkKindDescriptor& kind_)
    : juce::Component(name),
      marks(marks_),
      editable(editable_),
      score(score_),
      track(track_),
      type(type_),
      mainStatus(mainStatus_),
      controlStatus(controlStatus_),
      commands(commands_),
      kind(kind_) {
    setEnabled(editable);
    ReloadMarks();
}

bool SubMusicalSymbolPanel::AdjustsLyrics() const {
    return type == ScoreIds::Key && Config::GetInstance().GetAdjustLyrics();
}

// Built anew for each use, because the visible range and the width can change between calls.
TickAxis SubMusicalSymbolPanel::Axis() const {
    return {mainStatus.visibleStartClock, mainStatus.visibleEndClock, static_cast<double>(getWidth())};
}

// Drops any drag or pending erasure along with the old entries, since both refer to marks by
// index. The new entries get their boxes only in UpdateMarkPosition.
void SubMusicalSymbolPanel::ReloadMarks() {
    entries.clear();
    pendingErasure.clear();
    dragging = false;
    anchor = -1;
    bool reselected = false;
    for (const auto& child : track.tree) {
        if (!child.hasType(type) || !HasClock(child)) continue;
        MarkEntry entry;
        entry.mark = child.createCopy();
        if (kind.label) entry.label = kind.label(entry.mark);
        // Marks are found again by clock: with 960 remembered, the mark now at 960 comes back
        // selected, whatever its index.
        if (!reselectionClocks.empty()) {
            entry.selected = std::find(reselectionClocks.begin(), reselectionClocks.end(), ClockOf(child)) !=
                             reselectionClocks.end();
            reselected = true;
        }
        entries.push_back(entry);
    }
    if (reselected) sendChangeMessage();
    // The remembered clocks serve one reload only, so that a later one does not bring back an old
    // selection.
    reselectionClocks.clear();
}

// Boxes depend on the visible range and on the lane's size, so this must run again after either
// changes and after ReloadMarks. It also opens a popup that was waiting for its mark to be placed.
void SubMusicalSymbolPanel::UpdateMarkPosition() {
    const TickAxis axis = Axis();
    int popupIndex = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        MarkEntry& entry = entries[i];
        if (!entry.mark.hasType(type) || !HasClock(entry.mark)) {
            // An empty box takes the mark out of both painting and hit testing.
            entry.box = {};
            continue;
        }
        const int clock = ClockOf(entry.mark);
        entry.box = {axis.TickToX(clock), 0.0, static_cast<double>(kBoxWidth), static_cast<double>(getHeight())};
        LayOutLabel(entry);
        if (clock == pendingPopupClock) {
            entry.selected = true;
            popupIndex = static_cast<int>(i);
        }
    }
    if (popupIndex >= 0) {
        // Cleared before the popup opens, so that another layout does not open it a second time.
        pendingPopupClock = -1;
        OpenPopup(popupIndex);
        sendChangeMessage();
    }
    repaint();
}

void SubMusicalSymbolPanel::SetEditable(bool isEditable) {
    editable = isEditable;
    setEnabled(editable);
    if (!editable)
        for (auto& entry : entries) entry.selected = false;
    repaint();
}

bool SubMusicalSymbolPanel::HasSelection() const {
    return std::any_of(entries.begin(), entries.end(), [](const MarkEntry& e) { return e.selected; });
}

// Sends no change message; a caller whose listeners must know sends it, as mouseDown does.
void SubMusicalSymbolPanel::ClearSelection() {
    for (auto& entry : entries) entry.selected = false;
    repaint();
}

void SubMusicalSymbolPanel::SelectAll() {
    for (auto& entry : entries) entry.selected = true;
    sendChangeMessage();
    repaint();
}

// Replaces the lane's whole selection, so marks outside the range are deselected. Clocks are
// gathered in entry order, which lets inside[i] answer for entries[i]. Sends no change message.
void SubMusicalSymbolPanel::SelectRange(int firstTick, int endTick) {
    if (!kind.followsRangeSelection) return;
    std::vector<int> clocks;
    for (const auto& entry : entries) clocks.push_back(ClockOf(entry.mark));
    const std::vector<bool> inside =
        MarkLaneQueries::MarksInRange(clocks, firstTick, endTick, kind.movedPerMeasure, *score.timeSignatureTrack);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].selected = inside[i];
    repaint();
}

// The indices ascend, and MarksAt and DragTargets keep their order, so position k means the same
// mark in all three results.
std::vector<int> SubMusicalSymbolPanel::SelectedIndices() const {
    std::vector<int> indices;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].selected) indices.push_back(static_cast<int>(i));
    return indices;
}

// Deep copies, so that callers can set a new clock or append them to another tree without touching
// the entries. Every index must be valid.
std::vector<juce::ValueTree> SubMusicalSymbolPanel::MarksAt(const std::vector<int>& indices) const {
    std::vector<juce::ValueTree> copies;
    for (const int i : indices) copies.push_back(entries[static_cast<size_t>(i)].mark.createCopy());
    return copies;
}

std::pair<std::vector<int>, std::vector<juce::ValueTree>> SubMusicalSymbolPanel::GetSelectedMarks() const {
    const std::vector<int> indices = SelectedIndices();
    return {indices, MarksAt(indices)};
}

// Has to run before the reload that follows an edit, since ReloadMarks replaces the entries and
// their selection.
void SubMusicalSymbolPanel::RememberSelectedClocks() {
    reselectionClocks.clear();
    for (const auto& entry : entries)
        if (entry.selected) reselectionClocks.push_back(ClockOf(entry.mark));
}

// Without a selection the clipboard keeps what it holds. The marks are stored with their own
// clocks, and PasteData works out the new ones.
void SubMusicalSymbolPanel::CopySelected(Clipboard& clipboard) {
    if (!HasSelection()) return;
    juce::ValueTree clip("ClipboardValue");
    for (const auto& mark : MarksAt(SelectedIndices())) clip.appendChild(mark, nullptr);
    clipboard.Set(kind.clipboardKind, clip, {});
}

void SubMusicalSymbolPanel::CutSelected(Clipboard& clipboard) {
    if (!editable || !HasSelection()) return;
    CopySelected(clipboard);
    DeleteSelected();
}

// The entries stay as they are here; they change when ReloadMarks reads the track again.
void SubMusicalSymbolPanel::DeleteSelected() {
    if (!editable || !HasSelection()) return;
    marks.DeleteMarks(SelectedIndices(), type, AdjustsLyrics());
}

void SubMusicalSymbolPanel::PasteData(Clipboard& clipboard, double seconds) {
    if (!editable) return;
    int clipKind = -1;
    juce::ValueTree clip;
    Clipboard::CurveMap curves;
    clipboard.Get(clipKind, clip, curves);
    // Marks copied from a lane with another clipboard kind are ignored, as is an empty clip.
    if (clipKind != kind.clipboardKind || clip.getNumChildren() == 0) return;
    std::vector<int> clocks;
    for (const auto& mark : clip) clocks.push_back(ClockOf(mark));
    // Needs one clock for each mark of the clip, in clip order, as the loop below pairs them by
    // index.
    const std::vector<int> pasted =
        MarkPaste::PasteClocks(clocks, score.tempoTrack->SecondsToClock(seconds), controlStatus.QuantizeTicks(),
                               kind.movedPerMeasure, type == ScoreIds::Key, *score.timeSignatureTrack);
    std::vector<juce::ValueTree> copies;
    for (int i = 0; i < clip.getNumChildren(); ++i) {
        // A copy, so that the new clock is not written into the clip's own child.
        juce::ValueTree copy = clip.getChild(i).createCopy();
        copy.setProperty(ScoreIds::Clock, pasted[static_cast<size_t>(i)], nullptr);
        copies.push_back(copy);
    }
    marks.AddMarks(copies, AdjustsLyrics());
}

// Only x counts, and the right edge is exclusive. Where boxes overlap, the mark with the lower
// index is found.
int SubMusicalSymbolPanel::FindMarkAt(double x) const {
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& box = entries[i].box;
        if (box.getX() <= x && x < box.getX() + std::max(box.getWidth(), 0.0)) return static_cast<int>(i);
    }
    return -1;
}

// Gives -1 for kinds that are not placed per measure, so a double click on a free spot then goes
// on to add a mark.
int SubMusicalSymbolPanel::FindMarkInMeasure(int clock) const {
    if (!kind.placedPerMeasure) return -1;
    std::vector<int> clocks;
    for (const auto& entry : entries) clocks.push_back(ClockOf(entry.mark));
    return MarkLaneQueries::FindMarkInMeasure(clocks, clock, mainStatus.visibleEndClock, *score.timeSignatureTrack);
}

int SubMusicalSymbolPanel::SnapClock(int clock, bool byMeasure) const {
    return byMeasure ? MarkDrag::MeasureStartOf(*score.timeSignatureTrack, clock)
                     : MarkDrag::SnapToGrid(clock, controlStatus.QuantizeTicks());
}

// Ctrl swaps the meaning of the tool: with Draw or Line it erases, and with Eraser it selects. The
// key's state is taken from the press, so letting go of Ctrl before the button does not turn an
// erasure into something else.
bool SubMusicalSymbolPanel::IsEraserMode() const {
    const int tool = controlStatus.editTool;
    if (!ctrlAtDown) return tool == ControlPanelStatus::Eraser;
    return tool == ControlPanelStatus::Draw || tool == ControlPanelStatus::Line;
}

bool SubMusicalSymbolPanel::IsPendingErasure(int index) const {
    return std::find(pendingErasure.begin(), pendingErasure.end(), index) != pendingErasure.end();
}

// Maps the selected marks to their clocks for a pointer at tick, measured from the anchor mark
// under the pointer. Both paint and EndDrag use it, so the marks land where the preview showed
// them. There is no result without a valid anchor.
std::optional<std::vector<int>> SubMusicalSymbolPanel::DragTargets(double tick) const {
    if (anchor < 0 || anchor >= static_cast<int>(entries.size())) return std::nullopt;
    std::vector<int> clocks;
    for (const int i : SelectedIndices()) clocks.push_back(ClockOf(entries[static_cast<size_t>(i)].mark));
    return MarkDrag::MapClocks(clocks, ClockOf(entries[static_cast<size_t>(anchor)].mark), static_cast<int>(tick),
                               kind.movedPerMeasure, controlStatus.QuantizeTicks(), *score.timeSignatureTrack);
}

void SubMusicalSymbolPanel::mouseDown(const juce::MouseEvent& e) {
    pendingErasure.clear();
    // Stored before the editable check because IsEraserMode reads it again on drag and release.
    ctrlAtDown = e.mods.isCtrlDown();
    if (!editable) return;
    const int index = FindMarkAt(e.position.x);
    const bool right = e.mods.isRightButtonDown();
    if (index < 0) {
        // A right press on a free spot keeps the selection, so that the edit menu opens with it
        // intact.
        if (right) return;
        ClearSelection();
        sendChangeMessage();
        return;
    }
    if (IsEraserMode()) {
        if (right) return;
        // A press on a selected mark takes the whole selection. With 2 and 5 selected, pressing 5
        // marks both for erasure, while pressing 3 marks only 3. They are hidden now and deleted
        // in mouseUp.
        if (entries[static_cast<size_t>(index)].selected)
            pendingErasure = SelectedIndices();
        else
            pendingErasure = {index};
        sendChangeMessage();
        repaint();
        return;
    }
    SelectOnPress(index, e.mods);
}

void SubMusicalSymbolPanel::SelectOnPress(int index, const juce::ModifierKeys& mods) {
    const bool right = mods.isRightButtonDown();
    auto& pressed = entries[static_cast<size_t>(index)];
    if (mods.isShiftDown()) {
        if (right) return;
        // Shift fills the span from the first selected mark before the pressed one to the last
        // selected mark after it. With 2 and 7 selected, a press on 4 selects 2 to 7; with only 2
        // selected, a press on 5 selects 2 to 5.
        int low = index, high = index;
        for (int i = 0; i < index; ++i)
            if (entries[static_cast<size_t>(i)].selected) {
                low = i;
                break;
            }
        for (int i = static_cast<int>(entries.size()) - 1; i > index; --i)
            if (entries[static_cast<size_t>(i)].selected) {
                high = i;
                break;
            }
        for (int i = low; i <= high; ++i) entries[static_cast<size_t>(i)].selected = true;
    } else if (mods.isCtrlDown()) {
        // The right button must not toggle the mark, as the edit menu follows on release.
        if (right) return;
        pressed.selected = !pressed.selected;
    } else {
        // A press on a selected mark keeps a multiple selection for dragging.
        if (pressed.selected) return;
        for (auto& entry : entries) entry.selected = false;
        pressed.selected = true;
    }
    sendChangeMessage();
    repaint();
}

void SubMusicalSymbolPanel::mouseDrag(const juce::MouseEvent& e) {
    if (e.mods.isRightButtonDown() || !e.mouseWasDraggedSinceMouseDown() || !editable) return;
    // The anchor is the mark under the pointer at the first drag event, and it must be selected. A
    // mark just deselected with Ctrl therefore does not start a drag.
    if (!dragging) {
        if (IsEraserMode() || !HasSelection()) return;
        const int under = FindMarkAt(e.position.x);
        if (under < 0 || !entries[static_cast<size_t>(under)].selected) return;
        dragging = true;
        anchor = under;
    }
    // Only the position is kept; paint works out the target clocks from it, and nothing is edited
    // before the release.
    dragPosition = e.getPosition();
    repaint();
}

void SubMusicalSymbolPanel::mouseUp(const juce::MouseEvent& e) {
    const bool right = e.mods.isRightButtonDown();
    // The right button takes this branch in eraser mode too, so the edit menu is available with
    // every tool.
    if (!IsEraserMode() || right) {
        if (dragging)
            EndDrag(e.getPosition(), e.mods.isAltDown());
        else if (right && !e.mouseWasDraggedSinceMouseDown() && editable)
            ShowEditMenu(e, FindMarkAt(e.position.x));
        return;
    }
    // After a successful deletion the list stays, which keeps the marks hidden until ReloadMarks
    // clears it. After a failed one it is emptied, so the marks show again.
    if (!pendingErasure.empty() && !marks.DeleteMarks(pendingErasure, type, AdjustsLyrics())) pendingErasure.clear();
    repaint();
}

// Ends a drag by adding copies at the target clocks, or by moving the selected marks there.
// Without targets, changes stays false and the drag is dropped with no edit.
void SubMusicalSymbolPanel::EndDrag(juce::Point<int> position, bool copy) {
    if (!dragging) return;
    if (anchor < 0 || anchor >= static_cast<int>(entries.size())) {
        dragging = false;
        anchor = -1;
        repaint();
        return;
    }
    const auto targets = DragTargets(Axis().XToTick(position.x));
    const std::vector<int> indices = SelectedIndices();
    std::vector<juce::ValueTree> moved = MarksAt(indices);
    bool changes = false;
    if (targets) {
        for (size_t k = 0; k < moved.size(); ++k) {
            changes = changes || ClockOf(moved[k]) != (*targets)[k];
            moved[k].setProperty(ScoreIds::Clock, (*targets)[k], nullptr);
        }
    }
    // A drop back on the marks' own places, or one that would merge them, edits nothing.
    const bool done =
        changes && (copy ? marks.AddMarks(moved, AdjustsLyrics()) : marks.ChangeMarks(indices, moved, AdjustsLyrics()));
    // After a successful edit the drag state stays on until ReloadMarks resets it. Clearing it
    // here would show the marks at their old places until then.
    if (!done) {
        dragging = false;
        anchor = -1;
    }
    repaint();
}

void SubMusicalSymbolPanel::mouseDoubleClick(const juce::MouseEvent& e) {
    if (!editable) return;
    // With the BulkSelection tool a double click acts only while Ctrl is held.
    if (controlStatus.editTool == ControlPanelStatus::BulkSelection && !e.mods.isCtrlDown()) return;
    const int tick = static_cast<int>(Axis().XToTick(e.position.x));
    int index = FindMarkAt(e.position.x);
    if (index < 0) {
        // A measure that already has a mark gets no second one: its mark is selected and handled
        // as if it had been clicked.
        index = FindMarkInMeasure(tick);
        if (index >= 0) {
            for (auto& entry : entries) entry.selected = false;
            entries[static_cast<size_t>(index)].selected = true;
            sendChangeMessage();
        }
    }
    if (index >= 0) {
        if (!kind.popup) return;
        const int clock = ClockOf(entries[static_cast<size_t>(index)].mark);
        if (clock >= mainStatus.visibleStartClock) {
            OpenPopup(index);
        } else {
            // The mark lies left of the visible range, so the popup waits for UpdateMarkPosition
            // after the scroll. A mark at 1920 with the view starting at 2400 asks for a scroll of
            // -480.
            pendingPopupClock = clock;
            if (onScrollRequest) onScrollRequest(clock - mainStatus.visibleStartClock);
        }
        return;
    }
    const int at = SnapClock(tick, kind.placedPerMeasure);
    int inForce = -1;
    // The new mark starts as a copy of the event the track returns for this clock, and nothing is
    // added if there is none. The copy keeps the new clock from being written into that event.
    juce::ValueTree mark = track.GetEventAt(at, inForce);
    if (!mark.isValid()) return;
    mark = mark.createCopy();
    mark.setProperty(ScoreIds::Clock, at, nullptr);
    if (marks.AddMarks({mark}, AdjustsLyrics())) {
        // The popup can open only once the new mark has an entry and a box, so UpdateMarkPosition
        // does it.
        pendingPopupClock = at;
        if (at < mainStatus.visibleStartClock && onScrollRequest) onScrollRequest(at - mainStatus.visibleStartClock);
    }
    repaint();
}

void SubMusicalSymbolPanel::OpenPopup(int index) {
    if (!kind.popup || index < 0 || index >= static_cast<int>(entries.size())) return;
    const MarkEntry& entry = entries[static_cast<size_t>(index)];
    const int clock = ClockOf(entry.mark);
    juce::PopupMenu menu;
    // The callback may run after the lane is gone, so it checks this pointer first. The clock is
    // captured by value because the entries can be rebuilt while the popup is open.
    juce::Component::SafePointer<SubMusicalSymbolPanel> lane(this);
    kind.popup(menu, marks, entry.mark, index, [lane, clock](std::vector<juce::ValueTree> edited) {
        if (lane == nullptr) return;
        if (lane->onMarksEdited) lane->onMarksEdited(edited);
        // Lets the next ReloadMarks select the edited mark again.
        lane->reselectionClocks = {clock};
    });
    MarkEditMenu::Show(std::move(menu), *this, localAreaToGlobal(entry.box.toNearestInt()));
}

void SubMusicalSymbolPanel::ShowEditMenu(const juce::MouseEvent& e, int markIndex) {
    MarkEditMenu::Extras extras;
    extras.batchLyricEntry = controlStatus.GetEditMode() == ControlPanelStatus::Note;
    // Offered only on a mark, and only while no more than one mark is selected.
    extras.property = markIndex >= 0 && SelectedIndices().size() <= 1;
    const juce::Rectangle<int> area = markIndex >= 0 ? entries[static_cast<size_t>(markIndex)].box.toNearestInt()
                                                     : juce::Rectangle<int>(e.getPosition().x, e.getPosition().y, 1, 1);
    MarkEditMenu::Show(MarkEditMenu::Build(commands, extras), *this, localAreaToGlobal(area));
}

// The parent chooses the cursor, so the lane does not show one of its own while it has a parent.
juce::MouseCursor SubMusicalSymbolPanel::getMouseCursor() {
    if (auto* parent = getParentComponent()) return parent->getMouseCursor();
    return juce::Component::getMouseCursor();
}

void SubMusicalSymbolPanel::changeListenerCallback(juce::ChangeBroadcaster*) {
    if (auto* parent = getParentComponent()) parent->repaint();
}

void SubMusicalSymbolPanel::paint(juce::Graphics& g) {
    g.setColour(findColour(LookAndFeel_NW::Outline));
    g.fillRect(0, 0, getWidth(), 1);
    const juce::Rectangle<double> bounds = getLocalBounds().toDouble();
    for (size_t i = 0; i < entries.size(); ++i) {
        const MarkEntry& entry = entries[i];
        if (entry.box.isEmpty() || !entry.box.intersects(bounds) || IsPendingErasure(static_cast<int>(i))) continue;
        // The old place of a dragged mark shows only a half transparent shape without text. The
        // full box is drawn at the target after this loop, and so on top of the other marks.
        if (dragging && entry.selected) {
            g.setColour(findColour(LookAndFeel_NW::MarkYellow).withMultipliedAlpha(static_cast<float>(kGhostAlpha)));
            g.fillRoundedRectangle(BoxShape(entry.box), 3.0f);
        } else {
            PaintMarkBox(g, entry, entry.box);
        }
    }
    if (dragging) {
        if (const auto targets = DragTargets(Axis().XToTick(dragPosition.x))) {
            const double pixelsPerTick = Axis().PixelsPerTick();
            const std::vector<int> selected = SelectedIndices();
            for (size_t k = 0; k < selected.size(); ++k) {
                const MarkEntry& entry = entries[static_cast<size_t>(selected[k])];
                // The distance in ticks becomes pixels: 480 ticks at 0.1 pixels per tick move the
                // box by 48.
                const double shift = ((*targets)[k] - ClockOf(entry.mark)) * pixelsPerTick;
                PaintMarkBox(g, entry, entry.box.translated(shift, 0.0));
            }
        }
    }
    PaintCurrentMarkLabel(g);
}

void SubMusicalSymbolPanel::LayOutLabel(MarkEntry& entry) const {
    const int height = getHeight();
    // The glyphs are kept until the height changes. The label is not compared, so a new text needs
    // a new entry, as ReloadMarks makes.
    if (entry.glyphsHeight == height) return;
    entry.glyphsHeight = height;
    entry.glyphs.clear();
    const juce::Font font = LabelFont();
    // At least one line, however low the lane is. A height of 50 leaves 48 pixels, which hold 3
    // lines of 15.
    const int lines = std::max(1, static_cast<int>((height - 2) / font.getHeight()));
    entry.glyphs.addFittedText(font, entry.label, 5.0f, 1.0f, static_cast<float>(kBoxWidth - 10),
                               static_cast<float>(height - 2), juce::Justification::centredLeft, lines, 0.0f);
}

// The box is passed apart from the entry, so that a dragged mark can be drawn at its target while
// entry.box keeps the old place.
void SubMusicalSymbolPanel::PaintMarkBox(juce::Graphics& g, const MarkEntry& entry, juce::Rectangle<double> box) const {
    const float h = static_cast<float>(box.getHeight());
    if (entry.selected) {
        g.setGradientFill(juce::ColourGradient(findColour(LookAndFeel_NW::MarkYellow), 0.0f, 0.95f * h,
                                               findColour(LookAndFeel_NW::Yellow), 0.0f, 0.1f * h, false));
    } else {
        const juce::Colour fill = findColour(LookAndFeel_NW::ButtonBackground);
        g.setColour(isEnabled() ? fill : fill.withMultipliedAlpha(0.5f));
    }
    g.fillRoundedRectangle(BoxShape(box), 3.0f);
    g.setColour(entry.selected ? juce::Colours::black : findColour(juce::Label::textColourId));
    // The text sits on whole pixels, wherever the box lies.
    const float dx = static_cast<float>(std::round(box.getX() + 5.0) - 5.0);
    const float dy = static_cast<float>(std::round(box.getY() + 1.0) - 1.0);
    entry.glyphs.draw(g, juce::AffineTransform::translation(dx, dy));
}

// The last entry at or before clock wins, which relies on entries in ascending clock order. With
// marks at 0 and 1920, clock 2000 gives the second label. Before the first mark the text is empty.
juce::String SubMusicalSymbolPanel::LabelInForceAt(int clock) const {
    const MarkEntry* inForce = nullptr;
    for (const auto& entry : entries)
        if (ClockOf(entry.mark) <= clock) inForce = &entry;
    return inForce != nullptr ? inForce->label : juce::String();
}

// Shows at the left edge which mark applies where the view starts, as its own box may be scrolled
// away. The text lies between x 2 and 38, so it gives way to a box that covers x 0 or x 39. Marks
// waiting to be erased do not count as covering it.
void SubMusicalSymbolPanel::PaintCurrentMarkLabel(juce::Graphics& g) const {
    if (entries.empty()) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& box = entries[i].box;
        if (box.isEmpty() || IsPendingErasure(static_cast<int>(i))) continue;
        if ((box.getX() <= 0.0 && 0.0 < box.getRight()) || (box.getX() <= 39.0 && 39.0 < box.getRight())) return;
    }
    const juce::String text = LabelInForceAt(mainStatus.visibleStartClock);
    if (text.isEmpty()) return;
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font("Arial", kLabelFontHeight, juce::Font::plain).withTypefaceStyle("Regular"));
    g.drawText(text, juce::Rectangle<int>(2, 0, 36, getHeight()), juce::Justification::centredLeft, true);
}

std::unique_ptr<juce::AccessibilityHandler> SubMusicalSymbolPanel::createAccessibilityHandler() {
    // The spoken value follows the play position, unlike the painted label, which follows the
    // start of the view.
    return MakeValueAccessibilityHandler(
        *this, [this] { return LabelInForceAt(score.tempoTrack->SecondsToClock(playPosition)); });
}

}  // namespace cantelo
