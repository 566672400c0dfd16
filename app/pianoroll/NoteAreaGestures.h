#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cantelo {

class NoteLabelSequence;

// Mouse editing of one note area: what each gesture does under each edit tool,
// with Ctrl turning the selection tools into drawing and the drawing tools into
// erasing, and the state of the gesture in progress. It works on the area's
// notes, selection and note operations as the area's own code does; the area
// forwards its mouse events here. Message thread only.
class NoteAreaGestures {
public:
    explicit NoteAreaGestures(NoteLabelSequence& area) : area(area) {}
    NoteAreaGestures(const NoteAreaGestures&) = delete;
    NoteAreaGestures& operator=(const NoteAreaGestures&) = delete;

    void MouseDown(const juce::MouseEvent& e);
    void MouseDrag(const juce::MouseEvent& e);
    void MouseUp(const juce::MouseEvent& e);
    void MouseDoubleClick(const juce::MouseEvent& e);
    void MouseMove(const juce::MouseEvent& e);
    void SetCtrlHeld(bool held) { ctrlHeld = held; }
    juce::MouseCursor Cursor() const;

    // The notes an erasing gesture has passed over, drawn as about to go.
    const std::vector<int>& NotesToErase() const { return notesToErase; }
    void ClearNotesToErase() { notesToErase.clear(); }
    // The note being drawn with a drawing tool (invalid when none).
    const juce::ValueTree& PendingNote() const { return pendingNote; }
    // The rubber band of a selecting drag as two (tick, key value) corners, if one is drawn.
    std::optional<std::pair<juce::Point<double>, juce::Point<double>>> RubberBand() const;
    // Whether the gesture in progress began with Ctrl (for the area's rebuild: the
    // bulk tool then selects notes as the other tools do).
    bool CtrlAtMouseDown() const { return ctrlAtMouseDown; }
    // The note the gesture began on (-1: none); the lyric editor's note while it is open.
    int MouseDownNote() const { return mouseDownNoteIndex; }
    void SetMouseDownNote(int index) { mouseDownNoteIndex = index; }

private:
    void ClickSelect(const juce::MouseEvent& e, int index);
    void SplitOrJoinAtClick(const juce::MouseEvent& e);
    void EraseAlongPath(const juce::MouseEvent& e);
    void DragSelectedNotes(const juce::MouseEvent& e);
    void RubberBandSelect(const juce::MouseEvent& e);
    void DragNewNote(const juce::MouseEvent& e);
    bool CommitPendingNote();
    juce::ValueTree MakeNewNote(int clock, int duration, double pitch) const;

    NoteLabelSequence& area;
    juce::ValueTree pendingNote;
    std::unique_ptr<juce::Point<double>> lastMousePosition;
    std::vector<int> notesToErase;
    bool ctrlAtMouseDown = false;
    bool ctrlHeld = false;
    bool gestureConsumed = false;
    bool mouseIsDown = false;
    double mouseDownClock = 0.0;
    double mouseDownPitch = 0.0;
    juce::Point<float> mousePosition;
    int mouseDownNoteIndex = -1;
};

}  // namespace cantelo
