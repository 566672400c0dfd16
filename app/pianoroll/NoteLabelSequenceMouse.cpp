// Mouse editing of the note area: what each gesture does under each edit tool,
// with Ctrl turning the selection tools into drawing and the drawing tools into
// erasing.
#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/common/SolfegeSyllables.h"
#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/editorstate/TickGrid.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/pianoroll/NoteCursors.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "engine/api/INWScore.h"

namespace {

// The drag a press on a note starts, by NoteEdgeAt's answer (1 start, 2 end, 0 the body).
SelectedNoteInfo::DragKind DragOfEdge(int edge) {
    if (edge == 1) return SelectedNoteInfo::DragKind::ResizeStart;
    if (edge == 2) return SelectedNoteInfo::DragKind::ResizeEnd;
    return SelectedNoteInfo::DragKind::Move;
}

using Tool = ControlPanelStatus::EditTool;

constexpr int kLowestMovedNote = 4;
constexpr int kHighestMovedNote = 103;
constexpr int kNewNoteSyllabic = static_cast<int>(nwsinger2::kNWSyllabicSingle);
// What a bulk range with its adjustment values may be moved to: note numbers in
// [16, 115) and pitch curves in [ln 20.0 Hz, ln 6455.7 Hz).
constexpr int kLowestRangeNote = 16;
constexpr int kRangeNoteLimit = 115;
constexpr double kLowestRangeLogF0 = 2.9957;
constexpr double kRangeLogF0Limit = 8.77271977008;
const juce::Identifier kCopiedRangeType{"ClipboardValue"};
constexpr const char* kJapaneseLongVowel = "\xe3\x83\xbc";  // ー

bool IsDrawTool(int tool) {
    return tool == Tool::Draw || tool == Tool::Line;
}

// Eraser without Ctrl, or a drawing tool with it.
bool Erases(int tool, bool ctrl) {
    return ctrl ? IsDrawTool(tool) : tool == Tool::Eraser;
}

// The drawing cursors are the panels' shared images.
juce::MouseCursor ToCursor(NoteCursorKind kind, const CustomMouseCursor& images) {
    switch (kind) {
        case NoteCursorKind::Pencil: return images.GetCursor(CustomMouseCursor::Pencil);
        case NoteCursorKind::Eraser: return images.GetCursor(CustomMouseCursor::Eraser);
        case NoteCursorKind::Split: return images.GetCursor(CustomMouseCursor::Scissors);
        case NoteCursorKind::Join: return images.GetCursor(CustomMouseCursor::ChainLink);
        case NoteCursorKind::DraggingHand: return juce::MouseCursor::DraggingHandCursor;
        case NoteCursorKind::LeftRightResize: return juce::MouseCursor::LeftRightResizeCursor;
        case NoteCursorKind::Parent: return juce::MouseCursor::ParentCursor;
        case NoteCursorKind::Default: break;
    }
    return juce::MouseCursor::NormalCursor;
}

int ClockOf(const juce::ValueTree& note) {
    return note[ScoreIds::Clock];
}

}  // namespace

// ---- helpers shared with the other edit files ----

void NoteLabelSequence::KeyAt(int clock, int& fifths, int& mode) const {
    fifths = 0;
    mode = 0;
    int index = -1;
    score.keyTrack->GetEventAt(clock, index);
    int keyClock = 0;
    int64_t keyMode = 0;
    if (index >= 0 && score.keyTrack->GetKeyEvent(index, keyClock, keyMode, fifths)) mode = static_cast<int>(keyMode);
}

// Builds the note that a drawing drag or a click inserts; the score is not touched here. pitch is
// a key, 12 above the note number, so key 72 gives number 60. A set initial lyric is used as it
// is; when it is empty the note gets a do-re-mi syllable for its number and is flagged as such.
juce::ValueTree NoteLabelSequence::MakeNewNote(int clock, int duration, double pitch) const {
    const int number = std::max(0, static_cast<int>(pitch) - 12);
    int offset = 0;
    bool major = true;
    if (adjustLyrics) {
        int fifths = 0, mode = 0;
        KeyAt(clock, fifths, mode);
        major = mode == 0;
        // Shifts numbers so that the tonic falls on a multiple of 12. One fifth up in major gives
        // 5, so 67 becomes 72; no fifths in minor gives 3, so 69 becomes 72. C++ keeps the sign of
        // a remainder, so for -1 fifths the -5 has 12 added and yields 7.
        offset = ((5 * fifths + (major ? 0 : 3)) % 12 + 12) % 12;
    }
    juce::String lyric = initialLyric;
    const bool doReMi = lyric.isEmpty();
    const int noteLanguage = static_cast<int>(edits.GetDefaultNoteLanguage());
    if (doReMi) {
        const auto language = static_cast<SingerConstants::VoiceLanguageID>(
            SingerConstants::LanguageIDFromNoteLanguage(noteLanguage, VoiceLanguage()));
        lyric = SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(number + offset), major, language);
    }
    return NoteTrack::MakeEvent(clock, duration, lyric.toStdString(), number, static_cast<int>(nwsinger2::kNWSlurNone),
                                kNewNoteSyllabic, false, false, false, noteLanguage, doReMi);
}

// ---- gestures ----

void NoteLabelSequence::mouseDown(const juce::MouseEvent& e) {
    if (e.eventComponent != this) return;
    gestureConsumed = false;
    const auto position = PositionToClockPitch(e.position.x, e.position.y, false);
    lastMousePosition = std::make_unique<juce::Point<double>>(position);
    notesToErase.clear();
    mousePosition = e.position;
    sendChangeMessage();

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool foreignTextFocus = dynamic_cast<juce::TextEditor*>(focused) != nullptr && !isParentOf(focused);
    // Whether the press merely ends a text entry has to be decided first: the next calls close the
    // editors and move the focus, after which nothing tells that one was open. A consumed press
    // sets gestureConsumed, and the drag and release that follow it are ignored.
    const bool consumed = editors.PhonemeEditIndex() >= 0 || editors.LyricEditIndex() >= 0 || foreignTextFocus;
    FinishTextEdit(false);
    CommitLyricEdit(false);
    if (isShowing()) grabKeyboardFocus();
    if (consumed) {
        gestureConsumed = true;
        repaint();
        return;
    }

    const Hit hit = HitTest(e.position);
    const bool onBody = hit.part == Body && hit.index >= 0 && hit.index < static_cast<int>(noteEntries.size());
    mouseDownNoteIndex = onBody ? hit.index : -1;
    // This is Command on macOS. The state at the press is kept for the whole gesture, so letting
    // go of the key halfway does not turn a drag into another edit.
    ctrlAtMouseDown = e.mods.isCommandDown();
    mouseDownClock = position.x;
    mouseDownPitch = position.y;
    mouseIsDown = true;
    // A new gesture starts no drag of its own until it moves.
    selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
    selection.dragDelta = {};

    const int tool = Tool();
    if (tool == Tool::BulkSelection && !ctrlAtMouseDown) {
        // A note inside the bulk range keeps the range, so that dragging it moves the
        // whole range.
        if (onBody && !e.mods.isShiftDown())
            UpdateRange(noteEntries[static_cast<size_t>(hit.index)].note);
        else
            BeginSelection(e);
        repaint();
        return;
    }
    // The overlay hears of the Ctrl press too: it then neither changes nor draws the range.
    if (tool == Tool::BulkSelection) BeginSelection(e);
    // A plain press with the bulk tool has returned above, since clearing here would lose the
    // range that is about to be dragged.
    mainStatus.ClearCollectiveSelectedRange();
    if (editable && onBody) {
        // Ctrl with a tool that does not draw, and a plain press with a tool other than the eraser
        // and the splitter, select the note. After the split case below, what remains is what
        // Erases() answers true for, so the note joins the list that mouseUp deletes.
        if ((ctrlAtMouseDown && !IsDrawTool(tool)) ||
            (!ctrlAtMouseDown && tool != Tool::Eraser && tool != Tool::SplitAndJoin)) {
            ClickSelect(e, hit.index);
            repaint();
            return;
        }
        if (!ctrlAtMouseDown && tool == Tool::SplitAndJoin) {
            SplitOrJoinAtClick(e);
            return;
        }
        if (!e.mods.isPopupMenu() &&
            std::find(notesToErase.begin(), notesToErase.end(), hit.index) == notesToErase.end())
            notesToErase.push_back(hit.index);
        repaint();
        return;
    }
    // A press beside the note bodies empties the selection, and mouseUp relies on that: it inserts
    // a note only while nothing is selected.
    selection.ClearSelection();
    rememberedNotes.clear();
    repaint();
}

void NoteLabelSequence::ClickSelect(const juce::MouseEvent& e, int index) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    const bool popup = e.mods.isPopupMenu();
    // Shift fills the span between the outermost selected notes and the clicked one: with 2 and 9
    // selected, a click on 5 adds 3 to 8; with 2 and 4 selected, a click on 7 gives 2 to 7. With
    // nothing selected the loops are empty and just the clicked note is taken.
    if (e.mods.isShiftDown() && !popup) {
        int below = index, above = index;
        for (const int s : selection.GetSelectedIndices()) {
            if (s < index && (below == index || s < below)) below = s;
            if (s > index && (above == index || s > above)) above = s;
        }
        for (int i = below + 1; i < index; ++i) SetNoteSelected(i, true);
        for (int i = index + 1; i < above; ++i) SetNoteSelected(i, true);
        SetNoteSelected(index, true);
        return;
    }
    if (e.mods.isCommandDown() && !popup) {
        SetNoteSelected(index, !selection.IsSelected(index));
        return;
    }
    // A press on a note already selected keeps the whole selection, so that a drag from here moves
    // all of it. The same goes for a right-click, whose menu then acts on the selection.
    if (selection.IsSelected(index)) return;
    selection.ClearSelection();
    SetNoteSelected(index, true);
    if (selection.GetSelectedIndices().size() == 1) PreviewNote(noteEntries[static_cast<size_t>(index)].note);
}

void NoteLabelSequence::mouseDrag(const juce::MouseEvent& e) {
    if (e.eventComponent != this) return;
    mousePosition = e.position;
    if (gestureConsumed || !editable || e.mods.isPopupMenu()) return;
    const int tool = Tool();
    const bool ctrl = ctrlAtMouseDown;
    if (Erases(tool, ctrl)) {
        EraseAlongPath(e);
        return;
    }
    // The press is kept as clock and pitch and turned back into pixels with the present view, so
    // the test still finds the pressed place if the area scrolls or zooms during the drag.
    const NoteAreaView view = View();
    const juce::Point<float> downPoint{static_cast<float>(view.ClockToX(mouseDownClock)),
                                       static_cast<float>(view.ValueToY(mouseDownPitch))};
    if (mouseIsDown && IsOnNoteBody(downPoint)) {
        if (ctrl || tool != Tool::SplitAndJoin) DragSelectedNotes(e);
        repaint();
        return;
    }
    // This division of the tools has to agree with mouseUp: drawing tools without Ctrl, and
    // Selection, BulkSelection and SplitAndJoin with it, reach DragNewNote and are the ones for
    // which inserts is true there.
    if ((tool == Tool::Selection && !ctrl) || (tool == Tool::Eraser && ctrl) || (tool == Tool::SplitAndJoin && !ctrl)) {
        RubberBandSelect(e);
    } else if (tool == Tool::BulkSelection && !ctrl) {
        DragSelection(e);
    } else {
        DragNewNote(e);
    }
    repaint();
}

// Collects the notes crossed since the last drag event. Testing the segment from the last point,
// and not just the current point, catches notes that a fast drag jumps over. Nothing is deleted
// before mouseUp, so the erasing itself does not shift the collected indices.
void NoteLabelSequence::EraseAlongPath(const juce::MouseEvent& e) {
    if (lastMousePosition == nullptr || !e.mouseWasDraggedSinceMouseDown()) return;
    const auto current = PositionToClockPitch(e.position.x, e.position.y, false);
    const juce::Line<double> path(*lastMousePosition, current);
    const NoteAreaView view = View();
    for (int i = 0; i < static_cast<int>(noteEntries.size()); ++i) {
        if (std::find(notesToErase.begin(), notesToErase.end(), i) != notesToErase.end()) continue;
        const auto& r = noteEntries[static_cast<size_t>(i)].bounds;
        if (r.isEmpty()) continue;
        const auto a = view.PositionToClockPitch(static_cast<float>(r.getX()), static_cast<float>(r.getY()), false);
        const auto b =
            view.PositionToClockPitch(static_cast<float>(r.getRight()), static_cast<float>(r.getBottom()), false);
        const juce::Rectangle<double> inTicks{a, b};
        if (inTicks.intersects(path) || inTicks.contains(current)) notesToErase.push_back(i);
    }
    *lastMousePosition = current;
    repaint();
}

void NoteLabelSequence::DragSelectedNotes(const juce::MouseEvent& e) {
    const int index = mouseDownNoteIndex;
    if (!mouseIsDown || index < 0 || index >= static_cast<int>(noteEntries.size()) || !selection.IsSelected(index))
        return;
    const auto snapped = PositionToClockPitch(e.position.x, e.position.y, true);
    const juce::Point<int> current{std::max(0, static_cast<int>(snapped.x)), static_cast<int>(snapped.y)};
    const NoteAreaView view = View();
    // The edge is found from the place of the press, not from the pointer, so the pointer's path
    // does not switch a move into a resize.
    const int edge = NoteEdgeAt(static_cast<float>(view.ClockToX(mouseDownClock)),
                                noteEntries[static_cast<size_t>(index)].bounds, Tool(), ctrlAtMouseDown);
    const juce::Point<int> start{SingerConstants::QuantizeValue(mouseDownClock, Quantize()),
                                 static_cast<int>(mouseDownPitch)};
    selection.UpdateDrag(index, current, start, DragOfEdge(edge));
}

void NoteLabelSequence::RubberBandSelect(const juce::MouseEvent& e) {
    const auto current = PositionToClockPitch(e.position.x, e.position.y, SnapsMouseDown());
    // The selection is rebuilt at each drag event, so a note drops out again when the band shrinks
    // away from it.
    selection.ClearSelection();
    if (!mouseIsDown) return;
    const int t = static_cast<int>(current.x), u = static_cast<int>(mouseDownClock);
    const int left = std::min(t, u), width = std::abs(u - t);
    const int v = static_cast<int>(std::min(current.y, mouseDownPitch));
    const int w = static_cast<int>(std::max(current.y, mouseDownPitch));
    if (width <= 0 || w - v <= 0) return;
    for (int i = static_cast<int>(noteEntries.size()) - 1; i >= 0; --i) {
        const auto& note = noteEntries[static_cast<size_t>(i)].note;
        if (!note.isValid()) continue;
        const int clock = ClockOf(note);
        const int duration = note[ScoreIds::Duration];
        const int row = NoteAreaView::KeyOfNote(note);
        // Touching ends do not count: a note from 480 to 720 is not taken by a band that starts at
        // 720. In pitch, v is excluded and w included, so a band from 60.4 to 63.7 takes rows 61
        // to 63.
        if (clock < left + width && left < clock + duration && v < row && row <= w && duration > 0)
            selection.SelectNotes(i, true);
    }
}

void NoteLabelSequence::DragNewNote(const juce::MouseEvent& e) {
    if (!mouseIsDown) return;
    const int q = Quantize();
    const int c = SingerConstants::QuantizeValue(mouseDownClock, q);
    if (c < 0) return;
    const auto current = PositionToClockPitch(e.position.x, e.position.y, true);
    const int g = std::max(0, static_cast<int>(current.x));
    // The note may be drawn to either side of the press: from 480 back to 240 gives start 240 and
    // duration 240. Its pitch follows the pointer, not the press. While both ends lie on the same
    // step the length would be zero, and pendingNote keeps its last value.
    const int start = std::min(g, c), end = std::max(g, c);
    if (start < end) pendingNote = MakeNewNote(start, end - start, current.y);
}

void NoteLabelSequence::mouseUp(const juce::MouseEvent& e) {
    if (e.eventComponent != this) return;
    lastMousePosition.reset();
    // The guard clears mouseIsDown on whichever return is taken, and not sooner, because
    // CommitPendingNote still reads it.
    const juce::ScopeGuard clearMouseDown{[this] { mouseIsDown = false; }};
    if (gestureConsumed) {
        gestureConsumed = false;
        return;
    }
    if (!editable) return;
    if (e.mods.isPopupMenu()) {
        ShowPopupMenu(e);
        return;
    }
    const int tool = Tool();
    const bool ctrl = ctrlAtMouseDown;
    // With a selection, the release ends a drag of notes, and Alt makes it a duplicate. This comes
    // before the insert case, so a drawing tool pressed on a note moves that note instead of
    // adding one. After a failure the drag is reset, so it does not linger in the selection.
    if (((ctrl && !IsDrawTool(tool)) || (!ctrl && tool != Tool::Eraser)) && !selection.IsEmpty()) {
        if (e.mouseWasDraggedSinceMouseDown() && !ChangeNotes(e.mods.isAltDown())) {
            selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
            selection.dragDelta = {};
            ShowFailure(TRANS("Failed to change the note."));
        }
        repaint();
        return;
    }
    if (Erases(tool, ctrl)) {
        if (!notesToErase.empty()) {
            auto indices = notesToErase;
            std::sort(indices.begin(), indices.end());
            if (!edits.DeleteNotes(indices)) {
                notesToErase.clear();
                ShowFailure(TRANS("Failed to delete note."));
            }
        }
        repaint();
        return;
    }
    const bool inserts = ctrl ? (tool == Tool::Selection || tool == Tool::BulkSelection || tool == Tool::SplitAndJoin)
                              : IsDrawTool(tool);
    if (inserts && selection.IsEmpty()) {
        if (!CommitPendingNote()) ShowFailure(TRANS("Failed to insert the note."));
        pendingNote = juce::ValueTree();
    }
    repaint();
}

bool NoteLabelSequence::CommitPendingNote() {
    // Without a pending note the gesture counts as a click. It inserts a note one grid step long
    // if inputNoteOnClick is set, and otherwise succeeds with nothing done.
    if (!pendingNote.isValid()) {
        if (!inputNoteOnClick || !mouseIsDown) return true;
        // A grid of 0 becomes 1 tick, which keeps the division below defined.
        const int q = Quantize() == 0 ? 1 : Quantize();
        // Taking off a quarter step before rounding moves the limit between two cells from one
        // half to three quarters. With q = 480, a click at 800 gives round(680 / 480) = 1 and
        // starts at 480, while one at 850 gives round(730 / 480) = 2 and starts at 960.
        const int c = static_cast<int>(std::round((mouseDownClock - q / 4) / q)) * q;
        if (c < 0) return true;
        pendingNote = MakeNewNote(c, q, mouseDownPitch);
    }
    if (pendingNote.hasType(ScoreIds::Note) && static_cast<int>(pendingNote[ScoreIds::Duration]) >= 1) {
        if (!edits.AddNotes({pendingNote})) {
            pendingNote = juce::ValueTree();
            return false;
        }
    }
    PreviewNote(pendingNote);
    rememberedNotes = {pendingNote.createCopy()};
    pendingNote = juce::ValueTree();
    return true;
}

bool NoteLabelSequence::ChangeNotes(bool copy) {
    if (selection.IsEmpty()) return true;
    if (selection.dragDelta == juce::Point<int>()) {
        selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
        return true;
    }
    if (!ctrlAtMouseDown && Tool() == Tool::BulkSelection) return MoveCollectiveRange(copy);

    const auto delta = selection.dragDelta;
    // Changes are worked out on copies and sent in one call after the loop, so returning from the
    // middle, as for a drag kind without a case, has altered nothing.
    std::vector<int> indices;
    std::vector<juce::ValueTree> before, changed;
    for (const int index : selection.GetSelectedIndices()) {
        const juce::ValueTree original = score.noteTrack.GetEvent(index);
        if (!original.isValid()) continue;
        juce::ValueTree note = original.createCopy();
        switch (selection.dragKind) {
            case SelectedNoteInfo::DragKind::Move: {
                note.setProperty(ScoreIds::Clock, std::max(0, ClockOf(note) + delta.x), nullptr);
                // The bounds apply to each note, not to the group: notes at 100 and 102 raised by
                // 3 both end on 103.
                const int number =
                    std::clamp(CommonUtilities::GetNoteNumber(note) + delta.y, kLowestMovedNote, kHighestMovedNote);
                // Number 62 becomes octave 5, step 2. Both are set before ApplyDoReMiLyric, which
                // is handed the note with its new clock and pitch.
                note.setProperty(ScoreIds::PitchOctave, number / 12, nullptr);
                note.setProperty(ScoreIds::PitchStep, number % 12, nullptr);
                ApplyDoReMiLyric(note, static_cast<int>(note[ScoreIds::NoteLanguage]), VoiceLanguage(), *score.keyTrack,
                                 adjustLyrics);
                break;
            }
            case SelectedNoteInfo::DragKind::ResizeStart:
                // A positive delta.x moves the start to the left while the end stays: clock 480
                // with duration 480 and a delta of 120 becomes 360 with 600, still ending at 960.
                note.setProperty(ScoreIds::Clock, ClockOf(note) - delta.x, nullptr);
                note.setProperty(ScoreIds::Duration, static_cast<int>(note[ScoreIds::Duration]) + delta.x, nullptr);
                break;
            case SelectedNoteInfo::DragKind::ResizeEnd:
                note.setProperty(ScoreIds::Duration, static_cast<int>(note[ScoreIds::Duration]) + delta.x, nullptr);
                break;
            default: return false;
        }
        indices.push_back(index);
        before.push_back(original);
        changed.push_back(note);
    }
    const bool done = copy ? edits.AddNotes(changed) : edits.ChangeNotes(indices, changed);
    if (done) {
        // A duplicate leaves the originals in place, and these are remembered; otherwise it is the
        // altered notes.
        rememberedNotes = copy ? before : changed;
        if (changed.size() == 1) PreviewNote(changed.front());
    }
    return done;
}

bool NoteLabelSequence::MoveCollectiveRange(bool copy) {
    const std::pair<int, int> range{mainStatus.collectiveStart, mainStatus.collectiveEnd};
    juce::ValueTree moved(kCopiedRangeType);
    if (!edits.CopyNotesAndParameters(range, moved) || moved.getNumChildren() == 0) return false;
    const auto delta = selection.dragDelta;
    if (!edits.ApplyNoteChanges(moved, delta.x, delta.y, {kLowestRangeNote, kRangeNoteLimit},
                                {kLowestRangeLogF0, kRangeLogF0Limit}, adjustLyrics))
        return false;
    // A duplicate clears nothing: the empty range is dropped by the song track.
    const std::pair<int, int> cleared = copy ? std::pair<int, int>{-1, -1} : range;
    return edits.ChangeNotesAndParameters({cleared}, moved, keepTempo);
}

void NoteLabelSequence::SplitOrJoinAtClick(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) return;
    const Hit hit = HitTest(e.position);
    const int count = static_cast<int>(noteEntries.size());
    if (hit.part != Body || hit.index < 0 || hit.index >= count) return;
    const int index = hit.index;
    const juce::ValueTree note = noteEntries[static_cast<size_t>(index)].note;
    const int c = static_cast<int>(PositionToClockPitch(e.position.x, e.position.y, true).x);
    const int u = ClockOf(note), d = note[ScoreIds::Duration];

    // The clock is snapped before this test. A note from 480 to 960 clicked at 720 is cut into 480
    // to 720 and 720 to 960. A clock on or beyond either end cannot cut it, as one part would have
    // no length, so the click joins a neighbour instead.
    if (u < c && c < u + d) {
        juce::ValueTree first = note.createCopy(), second = note.createCopy();
        first.setProperty(ScoreIds::Duration, c - u, nullptr);
        second.setProperty(ScoreIds::Clock, c, nullptr);
        second.setProperty(ScoreIds::Duration, u + d - c, nullptr);
        // The second half carries the first one's sound on, written with the long vowel mark in
        // Japanese and a hyphen otherwise. The do-re-mi flag and the stored phonemes belonged to
        // the old lyric, so they are taken off.
        const bool japanese = LanguageOfNote(note) == SingerConstants::ja_JP;
        second.setProperty(ScoreIds::Lyric, japanese ? juce::String::fromUTF8(kJapaneseLongVowel) : juce::String("-"),
                           nullptr);
        second.removeProperty(ScoreIds::DoReMi, nullptr);
        second.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
        edits.SplitNote(index, {first, second});
        return;
    }
    // The earlier note of the pair keeps its place; the later one's text and flags join it.
    const bool forward = c >= u + d;
    const int other = forward ? index + 1 : index - 1;
    if (other < 0 || other >= count) return;
    const juce::ValueTree& earlier = noteEntries[static_cast<size_t>(forward ? index : other)].note;
    const juce::ValueTree& later = noteEntries[static_cast<size_t>(forward ? other : index)].note;
    // Starting from the clicked note means that whatever is not set below comes from it, even when
    // it is the later of the two.
    juce::ValueTree joined = note.createCopy();
    joined.setProperty(ScoreIds::Clock, ClockOf(earlier), nullptr);
    // The duration runs to the later note's end, so a gap is swallowed: 480 to 720 and 960 to 1200
    // join into clock 480 with duration 720.
    joined.setProperty(ScoreIds::Duration, NoteEndClock(later) - ClockOf(earlier), nullptr);
    // With different languages the texts are not put together: the clicked note keeps its own
    // lyric and flags, and just the span is merged.
    if (earlier[ScoreIds::NoteLanguage] == later[ScoreIds::NoteLanguage]) {
        const juce::String lyric =
            SingerConstants::GetLyricPart(earlier[ScoreIds::Lyric].toString()) +
            SingerConstants::StripLeadingHyphen(SingerConstants::GetLyricPart(later[ScoreIds::Lyric].toString()));
        bool earlierUserSet = false, laterUserSet = false;
        const juce::String earlierPhonemes = GetNotePhonemes(earlier, earlierUserSet);
        const juce::String laterPhonemes = GetNotePhonemes(later, laterUserSet);
        // Phonemes set by the user in either note would be lost with a plain lyric, so in that
        // case the phonemes of both are written out, joined by a comma.
        joined.setProperty(ScoreIds::Lyric,
                           earlierUserSet || laterUserSet
                               ? SingerConstants::MakeLyricWithPhonemes(lyric, earlierPhonemes + "," + laterPhonemes)
                               : lyric,
                           nullptr);
        MergeDoReMiFlag(joined, earlier, later);
        // The copy already has the clicked note's flags, so those of the other note are the ones
        // to add; a listed flag that is true in either note survives.
        const juce::ValueTree& flagSource = forward ? later : earlier;
        for (const auto& identifier : ExpressionIdentifiers()) {
            const juce::var* value = flagSource.getPropertyPointer(juce::Identifier(identifier));
            if (value != nullptr && value->isBool() && static_cast<bool>(*value))
                joined.setProperty(juce::Identifier(identifier), true, nullptr);
        }
    }
    joined.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
    edits.JoinNotes({std::min(index, other), std::max(index, other)}, joined);
}

void NoteLabelSequence::mouseDoubleClick(const juce::MouseEvent& e) {
    if (e.eventComponent != this) return;
    if (!editable || (Tool() == Tool::BulkSelection && !e.mods.isCommandDown())) return;
    const Hit hit = HitTest(e.position);
    if (hit.index < 0 || hit.index >= static_cast<int>(noteEntries.size())) return;
    if (hit.part == PhonemeRow) {
        StartPhonemeEdit(hit.index);
    } else if (hit.part == Body) {
        StartLyricEdit(hit.index);
        selection.ClearSelection();
        selection.SelectNotes(hit.index, true);
        if (!rememberedNotes.empty()) rememberedNotes = {noteEntries[static_cast<size_t>(hit.index)].note};
    }
}

void NoteLabelSequence::mouseMove(const juce::MouseEvent& e) {
    if (e.eventComponent != this) return;
    mousePosition = e.position;
    juce::String tip;
    if (editable) {
        const Hit hit = HitTest(e.position);
        if (hit.index >= 0 && hit.index < static_cast<int>(noteEntries.size())) {
            const auto& badges = painter.Badges();
            if (hit.part == Badge && static_cast<size_t>(hit.index) < badges.size() &&
                hit.item < static_cast<int>(badges[static_cast<size_t>(hit.index)].size()))
                tip = badges[static_cast<size_t>(hit.index)][static_cast<size_t>(hit.item)].tooltip;
            else if (hit.part == PhonemeRow && !noteEntries[static_cast<size_t>(hit.index)].phonemesValid)
                tip = TRANS("Phoneme invalid.");
        }
    }
    // Set on each move, even when empty, so that a tip goes away once the pointer leaves its badge
    // or phoneme row.
    setTooltip(tip);
    painter.MoveHoverLine(*this, IsFullyEnabled() ? HoverLineX(e.position) : std::nullopt);
}

void NoteLabelSequence::mouseEnter(const juce::MouseEvent& e) {
    // Ctrl may have changed while the pointer was elsewhere, so its state is read afresh on entry.
    ctrlHeld = e.mods.isCommandDown();
}

void NoteLabelSequence::mouseExit(const juce::MouseEvent&) {
    painter.MoveHoverLine(*this, std::nullopt);
}

void NoteLabelSequence::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
    ctrlHeld = modifiers.isCommandDown();
}

juce::MouseCursor NoteLabelSequence::getMouseCursor() {
    // During a gesture the cursor keeps to the Ctrl state of the press, as the edit does;
    // otherwise it follows the key as it is held now.
    const bool ctrl = mouseIsDown ? ctrlAtMouseDown : ctrlHeld;
    if (!editable) return ToCursor(AreaCursorFor(Tool(), ctrl), *this);
    if (selection.dragKind == SelectedNoteInfo::DragKind::Move) return juce::MouseCursor::DraggingHandCursor;
    if (selection.dragKind == SelectedNoteInfo::DragKind::ResizeStart ||
        selection.dragKind == SelectedNoteInfo::DragKind::ResizeEnd)
        return juce::MouseCursor::LeftRightResizeCursor;
    const auto position = getMouseXYRelative().toFloat();
    const Hit hit = HitTest(position);
    if (hit.part != Body || hit.index < 0 || hit.index >= static_cast<int>(noteEntries.size()))
        return ToCursor(AreaCursorFor(Tool(), ctrl), *this);
    const auto& entry = noteEntries[static_cast<size_t>(hit.index)];
    const int edge = NoteEdgeAt(position.x, entry.bounds, Tool(), ctrl);
    const int clock = static_cast<int>(PositionToClockPitch(position.x, position.y, true).x);
    // The same strict test on the snapped clock as in SplitOrJoinAtClick, so the cursor can tell
    // whether a click would cut the note or join it.
    const bool inside = ClockOf(entry.note) < clock && clock < NoteEndClock(entry.note);
    return ToCursor(NoteCursorFor(Tool(), ctrl, edge, inside), *this);
}
