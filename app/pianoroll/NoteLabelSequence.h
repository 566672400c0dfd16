#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/editorbase/BasePanel.h"
#include "app/editorbase/PhonemePanel.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/editorstate/NoteEntry.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/pianoroll/InlineNoteEditors.h"
#include "app/pianoroll/NoteAreaCommands.h"
#include "app/pianoroll/NoteAreaGestures.h"
#include "app/pianoroll/NoteAreaPainter.h"
#include "app/pianoroll/NoteAreaView.h"
#include "app/pianoroll/NoteChanges.h"
#include "app/pianoroll/NoteHitMap.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/songedits/ISongEdits.h"

namespace cantelo {

class Score;
class Clipboard;

// The note area of one song track's piano roll: the notes as bars with lyrics,
// phonemes and expression badges, the selection, the inline lyric and phoneme
// editors, mouse editing and the note commands. Every change is one call of the
// track's note operations (one undo step); the area rebuilds itself from the
// score's change messages and never writes the score itself. The drawing, the hit
// test, the inline editors, the mouse editing and the commands and keys are parts
// of their own that the area holds. Message thread only.
class NoteLabelSequence : public BasePanel,
                          public juce::ChangeListener,
                          public juce::ApplicationCommandManagerListener,
                          public PianoKeys::Listener,
                          public MainPanelStatus::CollectiveSelectedRangeListener,
                          public juce::ActionListener,
                          public juce::KeyListener {
public:
    using NoteTextEditor = cantelo::NoteTextEditor;
    using Hit = NoteHit;
    enum HitPart { Body = NoteHit::Body, PhonemeRow = NoteHit::PhonemeRow, Badge = NoteHit::Badge };

    static constexpr int kBucketTicks = NoteHitMap::kBucketTicks;

    NoteLabelSequence(ISongEdits& edits, const Score& score, bool editable, double position,
                      ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                      juce::ApplicationCommandManager& commandManager, juce::MidiKeyboardState& keyboardState,
                      bool keepTempo);
    ~NoteLabelSequence() override;

    // What the main panel provides: scrolling by (ticks, pitch-view units).
    std::function<void(double clockDelta, double verticalDelta)> onScrollRequest;

    // Where thousands of notes crowd, the notes' marks, badges and texts are drawn in ways
    // that give the same pixels for less work (on by default; off draws each straight
    // through juce::Graphics).
    void SetPaintShortcuts(bool on) { painter.SetShortcuts(on); }

    // juce::Component
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    bool keyStateChanged(bool isKeyDown) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void applicationCommandListChanged() override {}
    void CollectiveSelectedRangeChanged(int start, int end) override;
    void SelectNotesOfPitch(int midiNote) override;
    // A phoneme button's text.
    void actionListenerCallback(const juce::String& message) override;
    void StartPreview(int midiNote) override;
    void StopPreview() override;
    using juce::Component::keyPressed;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    // Geometry of the current frame.
    NoteAreaView View() const;
    bool SnapsMouseDown() const { return false; }
    juce::Point<double> PositionToClockPitch(float x, float y, bool snap) const;
    double RowHeight() const { return View().RowHeight(); }
    bool CanMoveSelection(int delta) const;
    void SelectAdjacentNote(bool forward);

    void RebuildNotes();
    void UpdateLayout();
    Hit HitTest(juce::Point<float> point) const;
    bool IsOnNoteBody(juce::Point<float> point) const;
    void SetNoteSelected(int index, bool selected);
    void RememberSelection();
    void SetSpecialSymbols(std::vector<SpecialSymbolInformation> symbols);
    // The context menu for a pointer position in the note area, and showing it for a
    // released right button.
    juce::PopupMenu BuildPopupMenu(juce::Point<float> position);
    void ShowPopupMenu(const juce::MouseEvent& e);
    void RefreshNoteLabels();
    void DeselectAll();
    // The note at the play position: name and octave, lyric and phonemes.
    juce::String GetAccessibleValueText() const override;

    // Inline editing.
    void StartLyricEdit(int index);
    void CommitLyricEdit(bool cancel);
    void ApplyLyricText(const juce::String& text, int startIndex);
    void StartPhonemeEdit(int index);
    bool FinishTextEdit(bool cancel);
    bool CommitPhonemeEdit(int index, const juce::String& phonemes);
    void MoveTextEdit(bool forward);
    void UpdateEditorColours();
    // A button of the phoneme panel: its text added to the phoneme being edited.
    void PhonemeButtonPressed(const juce::String& text);

    // The selection as a whole.
    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double playPositionSeconds) override;
    void SelectAll() override;
    void SetFlagOnSelection(const juce::Identifier& property, bool on);
    void SlurSelection(bool on);
    void ToggleSlurMark(int index, bool start);
    void ApplyNoteChange(int noteLanguage);
    void PreviewNote(const juce::ValueTree& note);

    // Keyboard operations of the main panel and the batch lyric entry.
    void MoveSelectedNotes(int direction);
    void SelectSeries(bool right);
    void PasteLyrics(Clipboard& clipboard);
    void SetLyrics(const juce::StringArray& lyrics, int noteLanguage);
    void ResetPhoneme();
    // The drag of the selection applied (copy: duplicated); false when refused.
    bool ChangeNotes(bool copy);

    // Read by tests and the owner.
    const std::vector<NoteEntry>& GetNoteEntries() const { return noteEntries; }
    SelectedNoteInfo& GetSelection() { return selection; }
    const SelectedNoteInfo& GetSelection() const { return selection; }
    const juce::ValueTree& GetPendingNote() const { return gestures.PendingNote(); }
    int GetLyricEditIndex() const { return editors.LyricEditIndex(); }
    int GetPhonemeEditIndex() const { return editors.PhonemeEditIndex(); }
    NoteTextEditor& GetLyricEditor() { return editors.LyricEditor(); }
    juce::TextEditor& GetPhonemeEditor() { return editors.PhonemeEditor(); }
    PhonemePanel& GetPhonemePanel() { return editors.Panel(); }
    std::vector<int> GetVisibleNoteIndices() const;

private:
    // The mouse editing and the commands work on the notes, the selection and the
    // note operations.
    friend class NoteAreaGestures;
    friend class NoteAreaCommands;

    // The bulk range with its notes, marks, timing and curves moved by the drag (copy:
    // duplicated, the range left in place); false when refused.
    bool MoveCollectiveRange(bool copy);
    // One undo step of note changes; the changed notes are selected after the rebuild.
    void ApplyChanges(const NoteChanges& changes);
    bool IsFullyEnabled() const;
    // Where the hover line stands for the pointer at a position, when the area shows it.
    std::optional<double> HoverLineX(juce::Point<float> position) const;
    void ShowFailure(const juce::String& text);
    void ScrollBy(double clockDelta, double verticalDelta);
    void RevealNote(int index);
    int VoiceLanguage() const;
    int LanguageOfNote(const juce::ValueTree& note) const;
    void KeyAt(int clock, int& fifths, int& mode) const;
    juce::Rectangle<float> NoteRectAt(int index) const;
    void NoteOnForPreview(int key, int fifths, int mode);
    void SelectRangeNotes(int start, int end);
    int Quantize() const;
    int Tool() const { return controlStatus.editTool; }

    ISongEdits& edits;
    juce::ApplicationCommandManager& commandManager;
    juce::MidiKeyboardState& keyboardState;

    std::vector<NoteEntry> noteEntries;
    NoteHitMap hitMap;
    NoteAreaPainter painter;
    NoteAreaGestures gestures{*this};
    SelectedNoteInfo selection{&noteEntries};
    // A note's shade shows whether it is selected: any change of the selection, by
    // whoever makes it, repaints the area (kept pixels would show the old shade).
    struct SelectionRepaint : SelectedNoteInfo::Listener {
        explicit SelectionRepaint(juce::Component& a) : area(a) {}
        void SelectedNoteChanged(std::vector<juce::ValueTree>, std::vector<int>) override { area.repaint(); }
        juce::Component& area;
    } selectionRepaint{*this};
    std::vector<juce::ValueTree> rememberedNotes;
    bool playSoundWhenEditing = false;
    int pianoKeySoundType = 1;
    bool adjustLyrics = false;
    juce::String initialLyric;
    bool inputNoteOnClick = false;
    juce::String displayLanguage;
    int colourMode = 0;
    bool keepTempo;
    InlineNoteEditors editors{*this};
    NoteAreaCommands commands{*this};
    std::vector<SpecialSymbolInformation> specialSymbols;
};

// Whether the component with the keyboard focus is, or lies inside, a note area.
bool IsNoteLabelSequenceFocused();

}  // namespace cantelo
