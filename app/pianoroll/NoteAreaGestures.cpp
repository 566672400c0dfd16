/*
 * Turns mouse input on the note area into selections, drags, erasures, splits, joins and new
 * notes. MouseDown records where the press fell, which note it hit and whether Ctrl was held;
 * MouseDrag and MouseUp decide from that record and the current tool, so they depend on the
 * MouseDown before them. During a drag the outcome stays provisional, in the selection's drag
 * state, notesToErase or pendingNote, and MouseUp hands it to the area's edits. Splits and joins
 * are made on the press itself. Cursor and RubberBand read the same state to show the gesture.
 */
#include "app/pianoroll/NoteAreaGestures.h"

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

namespace cantelo {

namespace {

// The drag a press on a note starts, by NoteEdgeAt's answer (1 start, 2 end, 0 the body).
SelectedNoteInfo::DragKind DragOfEdge(int edge) {
    if (edge == 1) return SelectedNoteInfo::DragKind::ResizeStart;
    if (edge == 2) return SelectedNoteInfo::DragKind::ResizeEnd;
    return SelectedNoteInfo::DragKind::Move;
}

using Tool = ControlPanelStatus::EditTool;

constexpr int kNewNoteSyllabic = static_cast<int>(nwsinger2::kNWSyllabicSingle);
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

int ClockOfNote(const juce::ValueTree& note) {
    return note[ScoreIds::Clock];
}

}  // namespace

// Builds a note event without adding it to the score. When the area has no initial lyric, the note
// gets a do-re-mi syllable for its pitch, and the last argument marks the lyric as generated.
juce::ValueTree NoteAreaGestures::MakeNewNote(int clock, int duration, double pitch) const {
    // Pitches in the area lie 12 above note numbers: 72.6 becomes 60. Anything below 12 is held at
    // 0.
    const int number = std::max(0, static_cast<int>(pitch) - 12);
    int offset = 0;
    bool major = true;
    if (area.adjustLyrics) {
        int fifths = 0, mode = 0;
        area.KeyAt(clock, fifths, mode);
        major = mode == 0;
        // Shifts the key's tonic to a multiple of 12. G major has 1 fifth, so the offset is 5 and
        // note 67 becomes 72; A minor has 0 fifths and offset 3, so 69 becomes 72. The second
        // modulo keeps flat keys positive: F major gives -5, then 7. With adjustLyrics off, the
        // syllables count from C major.
        offset = ((5 * fifths + (major ? 0 : 3)) % 12 + 12) % 12;
    }
    juce::String lyric = area.initialLyric;
    const bool doReMi = lyric.isEmpty();
    const int noteLanguage = static_cast<int>(area.edits.GetDefaultNoteLanguage());
    if (doReMi) {
        const auto language = static_cast<SingerConstants::VoiceLanguageID>(
            SingerConstants::LanguageIDFromNoteLanguage(noteLanguage, area.VoiceLanguage()));
        lyric = SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(number + offset), major, language);
    }
    return NoteTrack::MakeEvent(clock, duration, lyric.toStdString(), number, static_cast<int>(nwsinger2::kNWSlurNone),
                                kNewNoteSyllabic, false, false, false, noteLanguage, doReMi);
}

// ---- gestures ----

void NoteAreaGestures::MouseDown(const juce::MouseEvent& e) {
    // Presses on child components, such as the inline editors, are not gestures on the notes.
    if (e.eventComponent != &area) return;
    gestureConsumed = false;
    const auto position = area.PositionToClockPitch(e.position.x, e.position.y, false);
    lastMousePosition = std::make_unique<juce::Point<double>>(position);
    notesToErase.clear();
    mousePosition = e.position;
    area.sendChangeMessage();

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool foreignTextFocus = dynamic_cast<juce::TextEditor*>(focused) != nullptr && !area.isParentOf(focused);
    // Must be worked out before the next lines, which close the editors and move the keyboard
    // focus, and so would erase the evidence that text was being edited.
    const bool consumed =
        area.editors.PhonemeEditIndex() >= 0 || area.editors.LyricEditIndex() >= 0 || foreignTextFocus;
    area.FinishTextEdit(false);
    area.CommitLyricEdit(false);
    if (area.isShowing()) area.grabKeyboardFocus();
    // A press that ends a text edit does nothing else. mouseIsDown is not set, and the flag makes
    // MouseDrag and MouseUp ignore the rest of the gesture.
    if (consumed) {
        gestureConsumed = true;
        area.repaint();
        return;
    }

    const NoteHit hit = area.HitTest(e.position);
    const bool onBody =
        hit.part == NoteHit::Body && hit.index >= 0 && hit.index < static_cast<int>(area.noteEntries.size());
    // -1 also covers a press on a badge or a phoneme row; RubberBand relies on it to tell that no
    // note body was hit.
    mouseDownNoteIndex = onBody ? hit.index : -1;
    // Fixed for the whole gesture, so letting go of Ctrl halfway does not change what the drag
    // does.
    ctrlAtMouseDown = e.mods.isCommandDown();
    // The press is kept as clock and pitch, not pixels, so it stays at its place in the score when
    // the view scrolls.
    mouseDownClock = position.x;
    mouseDownPitch = position.y;
    mouseIsDown = true;
    // A new gesture starts no drag of its own until it moves.
    area.selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
    area.selection.dragDelta = {};

    const int tool = area.Tool();
    if (tool == Tool::BulkSelection && !ctrlAtMouseDown) {
        // A note inside the bulk range keeps the range, so that dragging it moves the
        // whole range.
        if (onBody && !e.mods.isShiftDown())
            area.UpdateRange(area.noteEntries[static_cast<size_t>(hit.index)].note);
        else
            area.BeginSelection(e);
        area.repaint();
        return;
    }
    // The overlay hears of the Ctrl press too: it then neither changes nor draws the range.
    if (tool == Tool::BulkSelection) area.BeginSelection(e);
    area.mainStatus.ClearCollectiveSelectedRange();
    if (area.editable && onBody) {
        // Selecting is the default on a note: Ctrl with a tool that does not draw, or no Ctrl with
        // a tool other than the eraser and the split tool. The drawing tools thus select existing
        // notes as well.
        if ((ctrlAtMouseDown && !IsDrawTool(tool)) ||
            (!ctrlAtMouseDown && tool != Tool::Eraser && tool != Tool::SplitAndJoin)) {
            ClickSelect(e, hit.index);
            area.repaint();
            return;
        }
        if (!ctrlAtMouseDown && tool == Tool::SplitAndJoin) {
            SplitOrJoinAtClick(e);
            return;
        }
        // What remains is erasing. The note is only marked here; MouseUp deletes all marked notes
        // in one call.
        if (!e.mods.isPopupMenu() &&
            std::find(notesToErase.begin(), notesToErase.end(), hit.index) == notesToErase.end())
            notesToErase.push_back(hit.index);
        area.repaint();
        return;
    }
    // Reached by a press away from any note body, and by any press in an area that cannot be
    // edited.
    area.selection.ClearSelection();
    area.rememberedNotes.clear();
    area.repaint();
}

// Shift fills a range, Ctrl toggles one note, and a plain click selects just that note. A right
// click skips the Shift and Ctrl rules, so the popup menu opens on a selection that holds the
// clicked note.
void NoteAreaGestures::ClickSelect(const juce::MouseEvent& e, int index) {
    if (index < 0 || index >= static_cast<int>(area.noteEntries.size())) return;
    const bool popup = e.mods.isPopupMenu();
    if (e.mods.isShiftDown() && !popup) {
        // Finds the outermost selected notes on either side. With 2 and 4 selected, a Shift click
        // on 7 gives below = 2 and above = 7, so 3 to 6 are selected and then 7 itself.
        int below = index, above = index;
        for (const int s : area.selection.GetSelectedIndices()) {
            if (s < index && (below == index || s < below)) below = s;
            if (s > index && (above == index || s > above)) above = s;
        }
        for (int i = below + 1; i < index; ++i) area.SetNoteSelected(i, true);
        for (int i = index + 1; i < above; ++i) area.SetNoteSelected(i, true);
        area.SetNoteSelected(index, true);
        return;
    }
    if (e.mods.isCommandDown() && !popup) {
        area.SetNoteSelected(index, !area.selection.IsSelected(index));
        return;
    }
    // A selected note keeps the whole selection, so that a drag starting on it moves all the notes
    // together.
    if (area.selection.IsSelected(index)) return;
    area.selection.ClearSelection();
    area.SetNoteSelected(index, true);
    if (area.selection.GetSelectedIndices().size() == 1)
        area.PreviewNote(area.noteEntries[static_cast<size_t>(index)].note);
}

// Picks one kind of drag from the tool, Ctrl at the press and where the press fell. Erasing is
// tested first because it works the same on and off the notes.
void NoteAreaGestures::MouseDrag(const juce::MouseEvent& e) {
    if (e.eventComponent != &area) return;
    mousePosition = e.position;
    if (gestureConsumed || !area.editable || e.mods.isPopupMenu()) return;
    const int tool = area.Tool();
    const bool ctrl = ctrlAtMouseDown;
    if (Erases(tool, ctrl)) {
        EraseAlongPath(e);
        return;
    }
    const NoteAreaView view = area.View();
    // The stored press is turned back into pixels with the current view, so the test still finds
    // the pressed place after scrolling.
    const juce::Point<float> downPoint{static_cast<float>(view.ClockToX(mouseDownClock)),
                                       static_cast<float>(view.ValueToY(mouseDownPitch))};
    if (mouseIsDown && area.IsOnNoteBody(downPoint)) {
        // The split tool without Ctrl has already done its work on the press and must not move
        // notes as well.
        if (ctrl || tool != Tool::SplitAndJoin) DragSelectedNotes(e);
        area.repaint();
        return;
    }
    if ((tool == Tool::Selection && !ctrl) || (tool == Tool::Eraser && ctrl) || (tool == Tool::SplitAndJoin && !ctrl)) {
        RubberBandSelect(e);
    } else if (tool == Tool::BulkSelection && !ctrl) {
        area.DragSelection(e);
    } else {
        // Left over are the drawing tools without Ctrl, and the selection, bulk selection and
        // split tools with it.
        DragNewNote(e);
    }
    area.repaint();
}

// Marks each note crossed since the last drag event. Testing the line between the two positions,
// not just the pointer, catches notes that a fast movement jumps over.
void NoteAreaGestures::EraseAlongPath(const juce::MouseEvent& e) {
    if (lastMousePosition == nullptr || !e.mouseWasDraggedSinceMouseDown()) return;
    const auto current = area.PositionToClockPitch(e.position.x, e.position.y, false);
    const juce::Line<double> path(*lastMousePosition, current);
    const NoteAreaView view = area.View();
    for (int i = 0; i < static_cast<int>(area.noteEntries.size()); ++i) {
        // An index is marked once only, so DeleteNotes does not get duplicates from here.
        if (std::find(notesToErase.begin(), notesToErase.end(), i) != notesToErase.end()) continue;
        const auto& r = area.noteEntries[static_cast<size_t>(i)].bounds;
        if (r.isEmpty()) continue;
        const auto a = view.PositionToClockPitch(static_cast<float>(r.getX()), static_cast<float>(r.getY()), false);
        const auto b =
            view.PositionToClockPitch(static_cast<float>(r.getRight()), static_cast<float>(r.getBottom()), false);
        // The rectangle is built from two opposite corners and sorts them itself, so it does not
        // matter which corner has the higher pitch.
        const juce::Rectangle<double> inTicks{a, b};
        if (inTicks.intersects(path) || inTicks.contains(current)) notesToErase.push_back(i);
    }
    *lastMousePosition = current;
    area.repaint();
}

// Updates the selection's drag state only; the notes in the score change in MouseUp through
// ChangeNotes.
void NoteAreaGestures::DragSelectedNotes(const juce::MouseEvent& e) {
    const int index = mouseDownNoteIndex;
    // A press that deselected its note, as a Ctrl click can, starts no drag.
    if (!mouseIsDown || index < 0 || index >= static_cast<int>(area.noteEntries.size()) ||
        !area.selection.IsSelected(index))
        return;
    const auto snapped = area.PositionToClockPitch(e.position.x, e.position.y, true);
    // The clock is held at 0, so the pointer cannot drag past the start of the score.
    const juce::Point<int> current{std::max(0, static_cast<int>(snapped.x)), static_cast<int>(snapped.y)};
    const NoteAreaView view = area.View();
    // The edge is judged at the place of the press, not at the pointer, which may have moved far
    // from the note since.
    const int edge = NoteEdgeAt(static_cast<float>(view.ClockToX(mouseDownClock)),
                                area.noteEntries[static_cast<size_t>(index)].bounds, area.Tool(), ctrlAtMouseDown);
    const juce::Point<int> start{SingerConstants::QuantizeValue(mouseDownClock, area.Quantize()),
                                 static_cast<int>(mouseDownPitch)};
    area.selection.UpdateDrag(index, current, start, DragOfEdge(edge));
}

// Starts from an empty selection at each drag event, so notes that the band no longer touches drop
// out again.
void NoteAreaGestures::RubberBandSelect(const juce::MouseEvent& e) {
    const auto current = area.PositionToClockPitch(e.position.x, e.position.y, area.SnapsMouseDown());
    area.selection.ClearSelection();
    if (!mouseIsDown) return;
    const int t = static_cast<int>(current.x), u = static_cast<int>(mouseDownClock);
    const int left = std::min(t, u), width = std::abs(u - t);
    // Pitches are cut to whole rows. A press at 72.4 and a pointer at 69.8 give v = 69 and w = 72,
    // which takes in rows 70, 71 and 72; a band within one row selects nothing.
    const int v = static_cast<int>(std::min(current.y, mouseDownPitch));
    const int w = static_cast<int>(std::max(current.y, mouseDownPitch));
    if (width <= 0 || w - v <= 0) return;
    for (int i = static_cast<int>(area.noteEntries.size()) - 1; i >= 0; --i) {
        const auto& note = area.noteEntries[static_cast<size_t>(i)].note;
        if (!note.isValid()) continue;
        const int clock = ClockOfNote(note);
        const int duration = note[ScoreIds::Duration];
        const int row = NoteAreaView::KeyOfNote(note);
        // Times only have to overlap, and touching ends do not count: a note from 480 to 960 is
        // outside a band that starts at 960.
        if (clock < left + width && left < clock + duration && v < row && row <= w && duration > 0)
            area.selection.SelectNotes(i, true);
    }
}

// Previews the note to be drawn in pendingNote; MouseUp adds it to the score. The pitch follows
// the pointer, while one end in time stays at the press.
void NoteAreaGestures::DragNewNote(const juce::MouseEvent& e) {
    if (!mouseIsDown) return;
    const int q = area.Quantize();
    const int c = SingerConstants::QuantizeValue(mouseDownClock, q);
    if (c < 0) return;
    const auto current = area.PositionToClockPitch(e.position.x, e.position.y, true);
    const int g = std::max(0, static_cast<int>(current.x));
    // The drag may go either way: a press at 960 pulled back to 480 gives a note from 480 to 960.
    const int start = std::min(g, c), end = std::max(g, c);
    // While both ends lie on the same clock, no note is made and pendingNote stays as it was.
    if (start < end) pendingNote = MakeNewNote(start, end - start, current.y);
}

void NoteAreaGestures::MouseUp(const juce::MouseEvent& e) {
    if (e.eventComponent != &area) return;
    lastMousePosition.reset();
    // Clears the flag on every way out, but not before: CommitPendingNote still has to read it as
    // true.
    const juce::ScopeGuard clearMouseDown{[this] { mouseIsDown = false; }};
    // The press already spent this gesture on closing a text edit; the next one starts fresh.
    if (gestureConsumed) {
        gestureConsumed = false;
        return;
    }
    if (!area.editable) return;
    if (e.mods.isPopupMenu()) {
        area.ShowPopupMenu(e);
        return;
    }
    const int tool = area.Tool();
    const bool ctrl = ctrlAtMouseDown;
    // The same tool and Ctrl cases as selecting in MouseDown, so a drag that began on a selected
    // note is applied here.
    if (((ctrl && !IsDrawTool(tool)) || (!ctrl && tool != Tool::Eraser)) && !area.selection.IsEmpty()) {
        // A click without movement changes no note. If the change is refused, the drag state is
        // reset, so that no pending shift is left on the selection.
        if (e.mouseWasDraggedSinceMouseDown() && !area.ChangeNotes(e.mods.isAltDown())) {
            area.selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
            area.selection.dragDelta = {};
            area.ShowFailure(TRANS("Failed to change the note."));
        }
        area.repaint();
        return;
    }
    if (Erases(tool, ctrl)) {
        if (!notesToErase.empty()) {
            // A sorted copy goes to DeleteNotes, since the notes were marked in the order the
            // pointer met them.
            auto indices = notesToErase;
            std::sort(indices.begin(), indices.end());
            if (!area.edits.DeleteNotes(indices)) {
                // Nothing was deleted, so the notes must not stay marked.
                notesToErase.clear();
                area.ShowFailure(TRANS("Failed to delete note."));
            }
        }
        area.repaint();
        return;
    }
    // The same cases in which MouseDrag draws a new note.
    const bool inserts = ctrl ? (tool == Tool::Selection || tool == Tool::BulkSelection || tool == Tool::SplitAndJoin)
                              : IsDrawTool(tool);
    if (inserts && area.selection.IsEmpty()) {
        if (!CommitPendingNote()) area.ShowFailure(TRANS("Failed to insert the note."));
        pendingNote = juce::ValueTree();
    }
    area.repaint();
}

// Adds the drawn note or, after a plain click with inputNoteOnClick on, a note one quantize step
// long. True also means that there was nothing to insert, so the caller reports a failure only
// when AddNotes refused the note.
bool NoteAreaGestures::CommitPendingNote() {
    if (!pendingNote.isValid()) {
        if (!area.inputNoteOnClick || !mouseIsDown) return true;
        // A quantize step of 0 would divide by zero below, so one tick is used.
        const int q = area.Quantize() == 0 ? 1 : area.Quantize();
        // The grid step changes three quarters of the way through a cell: with a step of 480,
        // presses from 360 up to just before 840 give a note at 480. A press near the start of the
        // score can round to 0 but is dropped if it goes below.
        const int c = static_cast<int>(std::round((mouseDownClock - q / 4) / q)) * q;
        if (c < 0) return true;
        pendingNote = MakeNewNote(c, q, mouseDownPitch);
    }
    if (pendingNote.hasType(ScoreIds::Note) && static_cast<int>(pendingNote[ScoreIds::Duration]) >= 1) {
        if (!area.edits.AddNotes({pendingNote})) {
            pendingNote = juce::ValueTree();
            return false;
        }
    }
    area.PreviewNote(pendingNote);
    // The copy shares no data with pendingNote, so a change to one does not show in the other.
    area.rememberedNotes = {pendingNote.createCopy()};
    pendingNote = juce::ValueTree();
    return true;
}

// Splits the clicked note when the snapped click lies strictly inside it, and otherwise joins it
// with a neighbour: the next note when the click snaps to the end or beyond, the previous one when
// it snaps to the start or before.
void NoteAreaGestures::SplitOrJoinAtClick(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) return;
    const NoteHit hit = area.HitTest(e.position);
    const int count = static_cast<int>(area.noteEntries.size());
    if (hit.part != NoteHit::Body || hit.index < 0 || hit.index >= count) return;
    const int index = hit.index;
    const juce::ValueTree note = area.noteEntries[static_cast<size_t>(index)].note;
    const int c = static_cast<int>(area.PositionToClockPitch(e.position.x, e.position.y, true).x);
    const int u = ClockOfNote(note), d = note[ScoreIds::Duration];

    // A note at 480 lasting 960, clicked at 960, becomes 480 to 960 and 960 to 1440. Excluding
    // both ends means that neither half can have zero length.
    if (u < c && c < u + d) {
        juce::ValueTree first = note.createCopy(), second = note.createCopy();
        first.setProperty(ScoreIds::Duration, c - u, nullptr);
        second.setProperty(ScoreIds::Clock, c, nullptr);
        second.setProperty(ScoreIds::Duration, u + d - c, nullptr);
        const bool japanese = area.LanguageOfNote(note) == SingerConstants::ja_JP;
        // The second half carries the sound on, with a long vowel mark in Japanese and a hyphen in
        // other languages.
        second.setProperty(ScoreIds::Lyric, japanese ? juce::String::fromUTF8(kJapaneseLongVowel) : juce::String("-"),
                           nullptr);
        // Its lyric is no longer a generated syllable, and the stored phoneme analysis belonged to
        // the old lyric.
        second.removeProperty(ScoreIds::DoReMi, nullptr);
        second.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
        area.edits.SplitNote(index, {first, second});
        return;
    }
    // The earlier note of the pair keeps its place; the later one's text and flags join it.
    const bool forward = c >= u + d;
    const int other = forward ? index + 1 : index - 1;
    // The first note has no previous one and the last no next one, so such a click does nothing.
    if (other < 0 || other >= count) return;
    const juce::ValueTree& earlier = area.noteEntries[static_cast<size_t>(forward ? index : other)].note;
    const juce::ValueTree& later = area.noteEntries[static_cast<size_t>(forward ? other : index)].note;
    // Starting from the clicked note means that properties not set below come from it, whichever
    // neighbour it is joined with.
    juce::ValueTree joined = note.createCopy();
    joined.setProperty(ScoreIds::Clock, ClockOfNote(earlier), nullptr);
    // Runs to the later note's end and so swallows a gap: 0 to 480 joined with 600 to 960 gives 0
    // to 960.
    joined.setProperty(ScoreIds::Duration, NoteEndClock(later) - ClockOfNote(earlier), nullptr);
    // Lyrics in different languages are not combined; the joined note then keeps the clicked
    // note's text and flags.
    if (earlier[ScoreIds::NoteLanguage] == later[ScoreIds::NoteLanguage]) {
        // Dropping the later note's leading hyphen lets a split be undone by a join: "la" and "-"
        // give "la" again.
        const juce::String lyric =
            SingerConstants::GetLyricPart(earlier[ScoreIds::Lyric].toString()) +
            SingerConstants::StripLeadingHyphen(SingerConstants::GetLyricPart(later[ScoreIds::Lyric].toString()));
        bool earlierUserSet = false, laterUserSet = false;
        const juce::String earlierPhonemes = GetNotePhonemes(earlier, earlierUserSet);
        const juce::String laterPhonemes = GetNotePhonemes(later, laterUserSet);
        // Phonemes are written out only if the user set them on at least one note. Both notes'
        // phonemes are then needed, as a list for half of the lyric would not cover the whole.
        joined.setProperty(ScoreIds::Lyric,
                           earlierUserSet || laterUserSet
                               ? SingerConstants::MakeLyricWithPhonemes(lyric, earlierPhonemes + "," + laterPhonemes)
                               : lyric,
                           nullptr);
        MergeDoReMiFlag(joined, earlier, later);
        // This is the neighbour, not the clicked note, whose own flags came with the copy. Only
        // flags that are true are carried over, so a join never switches one off.
        const juce::ValueTree& flagSource = forward ? later : earlier;
        for (const auto& identifier : ExpressionIdentifiers()) {
            const juce::var* value = flagSource.getPropertyPointer(juce::Identifier(identifier));
            if (value != nullptr && value->isBool() && static_cast<bool>(*value))
                joined.setProperty(juce::Identifier(identifier), true, nullptr);
        }
    }
    // The analysis copied from the clicked note does not describe the joined lyric.
    joined.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
    area.edits.JoinNotes({std::min(index, other), std::max(index, other)}, joined);
}

// Opens the phoneme editor from the phoneme row and the lyric editor from the note's body. The
// bulk selection tool needs Ctrl for this, since its plain clicks belong to the range.
void NoteAreaGestures::MouseDoubleClick(const juce::MouseEvent& e) {
    if (e.eventComponent != &area) return;
    if (!area.editable || (area.Tool() == Tool::BulkSelection && !e.mods.isCommandDown())) return;
    const NoteHit hit = area.HitTest(e.position);
    if (hit.index < 0 || hit.index >= static_cast<int>(area.noteEntries.size())) return;
    if (hit.part == NoteHit::PhonemeRow) {
        area.StartPhonemeEdit(hit.index);
    } else if (hit.part == NoteHit::Body) {
        area.StartLyricEdit(hit.index);
        // The note under edit becomes the whole selection, whatever the two clicks before did to
        // it.
        area.selection.ClearSelection();
        area.selection.SelectNotes(hit.index, true);
        if (!area.rememberedNotes.empty())
            area.rememberedNotes = {area.noteEntries[static_cast<size_t>(hit.index)].note};
    }
}

void NoteAreaGestures::MouseMove(const juce::MouseEvent& e) {
    if (e.eventComponent != &area) return;
    mousePosition = e.position;
    // Left empty when nothing applies, which removes the tooltip of the spot the pointer has just
    // left.
    juce::String tip;
    if (area.editable) {
        const NoteHit hit = area.HitTest(e.position);
        if (hit.index >= 0 && hit.index < static_cast<int>(area.noteEntries.size())) {
            // The badges are a list of their own, so both the note's index and the badge's are
            // checked against it and not against the note entries.
            const auto& badges = area.painter.Badges();
            if (hit.part == NoteHit::Badge && static_cast<size_t>(hit.index) < badges.size() &&
                hit.item < static_cast<int>(badges[static_cast<size_t>(hit.index)].size()))
                tip = badges[static_cast<size_t>(hit.index)][static_cast<size_t>(hit.item)].tooltip;
            else if (hit.part == NoteHit::PhonemeRow && !area.noteEntries[static_cast<size_t>(hit.index)].phonemesValid)
                tip = TRANS("Phoneme invalid.");
        }
    }
    area.setTooltip(tip);
    // Without a position there is no hover line, as when the area is disabled.
    area.painter.MoveHoverLine(area, area.IsFullyEnabled() ? area.HoverLineX(e.position) : std::nullopt);
}

// A drag in progress decides the cursor before the note under the pointer does, so it holds steady
// while the pointer crosses other notes.
juce::MouseCursor NoteAreaGestures::Cursor() const {
    // During a gesture Ctrl counts as it was at the press, matching what the drag will do;
    // otherwise the key's present state shows what a press would do.
    const bool ctrl = mouseIsDown ? ctrlAtMouseDown : ctrlHeld;
    if (!area.editable) return ToCursor(AreaCursorFor(area.Tool(), ctrl), area);
    if (area.selection.dragKind == SelectedNoteInfo::DragKind::Move) return juce::MouseCursor::DraggingHandCursor;
    if (area.selection.dragKind == SelectedNoteInfo::DragKind::ResizeStart ||
        area.selection.dragKind == SelectedNoteInfo::DragKind::ResizeEnd)
        return juce::MouseCursor::LeftRightResizeCursor;
    const auto position = area.getMouseXYRelative().toFloat();
    const NoteHit hit = area.HitTest(position);
    if (hit.part != NoteHit::Body || hit.index < 0 || hit.index >= static_cast<int>(area.noteEntries.size()))
        return ToCursor(AreaCursorFor(area.Tool(), ctrl), area);
    const auto& entry = area.noteEntries[static_cast<size_t>(hit.index)];
    const int edge = NoteEdgeAt(position.x, entry.bounds, area.Tool(), ctrl);
    const int clock = static_cast<int>(area.PositionToClockPitch(position.x, position.y, true).x);
    // The same strict test on the snapped clock as in SplitOrJoinAtClick, so the cursor can tell a
    // split from a join before the click.
    const bool inside = ClockOfNote(entry.note) < clock && clock < NoteEndClock(entry.note);
    return ToCursor(NoteCursorFor(area.Tool(), ctrl, edge, inside), area);
}

// Gives the band's two corners, the press and the pointer, in clock and pitch. There is none when
// the press hit a note, when selected notes are being dragged, or with a tool that draws or uses
// the bulk range.
std::optional<std::pair<juce::Point<double>, juce::Point<double>>> NoteAreaGestures::RubberBand() const {
    const auto& selection = area.selection;
    const bool dragPending = !selection.IsEmpty() && selection.dragDelta != juce::Point<int>();
    const int tool = area.Tool();
    // Has to match the rubber band cases in MouseDrag, or a band would be shown that selects
    // nothing, or the other way round.
    const bool bandTool =
        ctrlAtMouseDown ? tool == Tool::Eraser : (tool == Tool::Selection || tool == Tool::SplitAndJoin);
    if (!mouseIsDown || mouseDownNoteIndex >= 0 || dragPending || !bandTool) return std::nullopt;
    const auto pointer = area.View().PositionToClockPitch(mousePosition.x, mousePosition.y, false);
    return std::pair{juce::Point<double>{mouseDownClock, mouseDownPitch}, pointer};
}

}  // namespace cantelo
