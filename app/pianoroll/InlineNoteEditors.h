#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/editorbase/PhonemePanel.h"
#include "app/pianoroll/NoteAreaView.h"

namespace cantelo {

class NoteLabelSequence;

// The inline lyric editor: modal while open, so that a click elsewhere commits it.
class NoteTextEditor : public juce::TextEditor {
public:
    std::function<void()> onInputAttemptWhenModal;
    void focusGained(FocusChangeType cause) override;
    bool canModalEventBeSentToComponent(const juce::Component* target) override;
    void inputAttemptWhenModal() override;
};

// The note area's inline editors: the lyric editor over a note's bar, and the
// phoneme editor over its phoneme row with the phoneme panel along the area's
// bottom. They are children of one note area, which hears their keys, mouse and
// panel buttons, and they commit through the area's note operations (one undo
// step each). Message thread only.
class InlineNoteEditors {
public:
    explicit InlineNoteEditors(NoteLabelSequence& area) : area(area) {}
    InlineNoteEditors(const InlineNoteEditors&) = delete;
    InlineNoteEditors& operator=(const InlineNoteEditors&) = delete;

    // Adds the editors to the area as hidden children, the phoneme panel's buttons
    // set for the voice's language.
    void Attach(int voiceLanguage);
    // Closes both editors uncommitted and lets go of the area's listeners; called
    // by the area while it is still whole.
    void Detach();

    int LyricEditIndex() const { return lyricEditIndex; }
    int PhonemeEditIndex() const { return phonemeEditIndex; }
    NoteTextEditor& LyricEditor() { return lyricEditor; }
    juce::TextEditor& PhonemeEditor() { return phonemeEditor; }
    PhonemePanel& Panel() { return phonemePanel; }

    void StartLyricEdit(int index);
    void CommitLyricEdit(bool cancel);
    void CloseLyricEditorWithoutCommit();
    // languageId: the note's language, for the panel's phoneme buttons.
    void StartPhonemeEdit(int index, int languageId);
    void HidePhonemeEditor();
    // Commits (unless cancelled) and hides the phoneme editor; true when the phonemes
    // changed the note.
    bool FinishTextEdit(bool cancel);
    // Tab in the phoneme editor: commits it and opens the next (or previous) note's.
    void MovePhonemeEdit(bool forward);
    // A phoneme button's text added to the phoneme being edited, for a note of languageId.
    void AddPhonemeText(const juce::String& text, int languageId);

    // The score changed under the editors: the phoneme editor closes uncommitted and
    // gives back the note whose edit a Tab asked for (-1 for none).
    int SuspendPhonemeEdit();
    // The entries were rebuilt: the phoneme edit's index no longer names a note.
    void ForgetPhonemeEditIndex() { phonemeEditIndex = -1; }
    // Whether the focused component belongs to the phoneme editing.
    bool HoldsPhonemeFocus(const juce::Component* focused) const;

    // The editors placed over their notes' bounds in the area (after a layout).
    void Layout(const NoteAreaView& view);
    void UpdateColours();

private:
    // When the panel covers the note's phoneme row, the view scrolls vertically so
    // that the covered stretch comes to the middle of the space above the panel.
    void RevealPhonemeRowAbovePanel(int index);
    void ScrollBy(double clockDelta, double verticalDelta);

    NoteLabelSequence& area;
    PhonemePanel phonemePanel;
    juce::TextEditor phonemeEditor;
    int phonemeEditIndex = -1;
    int pendingPhonemeEditIndex = -1;
    NoteTextEditor lyricEditor;
    int lyricEditIndex = -1;
};

}  // namespace cantelo
