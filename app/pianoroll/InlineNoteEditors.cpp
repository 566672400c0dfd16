/*
 * Runs the two text editors that open on top of a note area, one for a note's lyric and one for
 * its phonemes with a panel of phonemes to pick from. An index per editor says which note is being
 * edited, with -1 for none, and Layout places each editor by that index. Starting an edit sets the
 * index, lays out the area and scrolls the note into view if needed. Ending one hands the text to
 * the area or drops it, then clears the index. The area must outlive the editors' use of it.
 */
#include "app/pianoroll/InlineNoteEditors.h"

#include <algorithm>

#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/pianoroll/NoteLabelSequence.h"

namespace cantelo {

namespace {
constexpr int kLyricEditorFontHeight = 16;
}  // namespace

// ---- the lyric editor's modal state ----

void NoteTextEditor::focusGained(FocusChangeType cause) {
    juce::TextEditor::focusGained(cause);
    // Focus is already here, so the modal state is entered without asking for it. The test covers
    // the whole modal stack, so gaining focus again does not enter a second time.
    if (!isCurrentlyModal(false)) enterModalState(false, nullptr, false);
}

bool NoteTextEditor::canModalEventBeSentToComponent(const juce::Component* target) {
    // While the editor is modal, the area around it and everything inside that area still receive
    // mouse events. Input elsewhere is stopped and leads to inputAttemptWhenModal.
    const auto* parent = getParentComponent();
    return parent != nullptr && target != nullptr && (target == parent || parent->isParentOf(target));
}

void NoteTextEditor::inputAttemptWhenModal() {
    // The modal state ends before the callback, so the commit runs with input no longer blocked.
    exitModalState(0);
    if (onInputAttemptWhenModal) onInputAttemptWhenModal();
}

// ---- attaching to the area ----

void InlineNoteEditors::Attach(int voiceLanguage) {
    // All three components are added hidden and appear only when an edit starts. For both editors
    // Return commits and Escape drops the text; the lyric editor also commits when the user clicks
    // outside the area.
    phonemePanel.SetVoiceLanguageID(voiceLanguage);
    area.addChildComponent(phonemePanel);
    area.addChildComponent(phonemeEditor);
    phonemePanel.addActionListener(&area);
    phonemeEditor.onReturnKey = [this] { FinishTextEdit(false); };
    phonemeEditor.onEscapeKey = [this] { HidePhonemeEditor(); };
    phonemeEditor.setFont(juce::Font(static_cast<float>(kLyricEditorFontHeight)));

    area.addChildComponent(lyricEditor);
    lyricEditor.onReturnKey = [this] { CommitLyricEdit(false); };
    lyricEditor.onEscapeKey = [this] { CloseLyricEditorWithoutCommit(); };
    lyricEditor.onInputAttemptWhenModal = [this] { CommitLyricEdit(false); };
    lyricEditor.setFont(juce::Font(static_cast<float>(kLyricEditorFontHeight)));
    // The area also hears the mouse and key events that go to the lyric editor, so these two
    // listeners must be removed again in Detach.
    lyricEditor.addMouseListener(&area, false);
    lyricEditor.addKeyListener(&area);
}

// Listeners go first, so closing the editors sends no more of their events to the area. Both
// closing calls still lay out the area, so it has to be usable at this point. Text in an open
// editor is dropped.
void InlineNoteEditors::Detach() {
    lyricEditor.removeKeyListener(&area);
    lyricEditor.removeMouseListener(&area);
    HidePhonemeEditor();
    CloseLyricEditorWithoutCommit();
    phonemePanel.removeActionListener(&area);
}

void InlineNoteEditors::ScrollBy(double clockDelta, double verticalDelta) {
    if (area.onScrollRequest) area.onScrollRequest(clockDelta, verticalDelta);
}

// ---- the lyric editor ----

void InlineNoteEditors::StartLyricEdit(int index) {
    const auto& entries = area.GetNoteEntries();
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    // Only the lyric part of the stored text is offered for editing, and it is set without a
    // change message.
    lyricEditor.setText(SingerConstants::GetLyricPart(entries[static_cast<size_t>(index)].note[ScoreIds::Lyric]),
                        false);
    // Must be set before the layout below, because Layout positions the lyric editor only for a
    // valid index.
    lyricEditIndex = index;
    lyricEditor.setVisible(true);
    area.UpdateLayout();
    const auto r = entries[static_cast<size_t>(index)].bounds.getSmallestIntegerContainer();
    const int width = area.getWidth(), height = area.getHeight();
    // A note that is wholly visible causes no scroll. The size tests also protect the divisions
    // below.
    if (!area.getLocalBounds().contains(r) && width > 0 && height > 0) {
        const NoteAreaView view = area.View();
        // Pixels from the centre of the area to the centre of the note. A note from 900 to 1000 in
        // an area 800 wide gives 50 + 900 - 400 = 550; with 8000 clocks in view that is a scroll
        // of 5500 clocks.
        const int dx = (r.getRight() - r.getX()) / 2 + r.getX() - width / 2;
        const int dy = r.getY() + (r.getBottom() - r.getY()) / 2 - height / 2;
        ScrollBy(dx * static_cast<double>(view.endClock - view.startClock) / width,
                 dy * (view.bottom - view.top) / height);
    }
    // Taking the focus also makes the editor modal, through focusGained.
    if (lyricEditor.isShowing()) lyricEditor.grabKeyboardFocus();
    lyricEditor.selectAll();
}

void InlineNoteEditors::CommitLyricEdit(bool cancel) {
    // Several events can end the same edit, such as Return and a click outside. The first one
    // clears the index and later ones stop here.
    if (lyricEditIndex == -1) return;
    const int index = lyricEditIndex;
    // Read before the editor is hidden, since a hidden component loses the focus. The area takes
    // the focus only if the editor had it, so focus elsewhere is not stolen.
    const bool hadFocus = lyricEditor.hasKeyboardFocus(true);
    if (lyricEditor.isCurrentlyModal(false)) lyricEditor.exitModalState(0);
    lyricEditor.setVisible(false);
    // Cleared before the text is applied, so a call that comes back here during ApplyLyricText
    // finds no edit to commit.
    lyricEditIndex = -1;
    if (!cancel && index < static_cast<int>(area.GetNoteEntries().size()))
        area.ApplyLyricText(lyricEditor.getText(), index);
    if (hadFocus && area.isShowing()) area.grabKeyboardFocus();
    area.UpdateLayout();
}

void InlineNoteEditors::CloseLyricEditorWithoutCommit() {
    // Ends the edit as CommitLyricEdit does, but leaves the note alone. The text stays in the
    // hidden editor until the next edit replaces it.
    if (lyricEditIndex < 0) return;
    const bool hadFocus = lyricEditor.hasKeyboardFocus(true);
    if (lyricEditor.isCurrentlyModal(false)) lyricEditor.exitModalState(0);
    lyricEditIndex = -1;
    lyricEditor.setVisible(false);
    if (hadFocus && area.isShowing()) area.grabKeyboardFocus();
    area.UpdateLayout();
}

// ---- the phoneme editor and panel ----

void InlineNoteEditors::StartPhonemeEdit(int index, int languageId) {
    const auto& entries = area.GetNoteEntries();
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    phonemePanel.SetVoiceLanguageID(languageId);
    phonemePanel.setVisible(true);
    phonemeEditor.setVisible(true);
    phonemeEditor.setText(entries[static_cast<size_t>(index)].phonemes, false);
    // Set before the layout, which gives the editor and the panel their bounds from it. The reveal
    // step after that needs the panel's bounds to be in place.
    phonemeEditIndex = index;
    area.UpdateLayout();
    RevealPhonemeRowAbovePanel(index);
    if (phonemeEditor.isShowing()) phonemeEditor.grabKeyboardFocus();
}

void InlineNoteEditors::RevealPhonemeRowAbovePanel(int index) {
    const NoteAreaView view = area.View();
    // Phonemes are edited in the row above the note, as in Layout. The index is used unchecked;
    // StartPhonemeEdit has checked it.
    const auto row = area.GetNoteEntries()[static_cast<size_t>(index)].bounds.translated(0.0, -view.RowHeight());
    const juce::Rectangle<int> rowPixels(juce::roundToInt(row.getX()), juce::roundToInt(row.getY()),
                                         juce::roundToInt(row.getWidth()), juce::roundToInt(row.getHeight()));
    const juce::Rectangle<int> covered = rowPixels.getIntersection(phonemePanel.getBounds());
    const int height = area.getHeight();
    if (covered.isEmpty() || height <= 0) return;
    const int panelHeight = phonemePanel.getHeight();
    // Brings the covered part of the row to the middle of the space above the panel. With height
    // 600, a panel of 200 and a row from 450 to 470, this is 450 + 10 - 200 = 260 pixels, which
    // the next line turns into rows.
    const int pixels = covered.getY() + covered.getHeight() / 2 - std::max(height - panelHeight, 0) / 2;
    ScrollBy(0.0, pixels * (view.bottom - view.top) / height);
}

// Closes without committing. A pending index set by MovePhonemeEdit is left alone.
void InlineNoteEditors::HidePhonemeEditor() {
    phonemeEditor.setVisible(false);
    phonemePanel.setVisible(false);
    phonemeEditIndex = -1;
    area.UpdateLayout();
}

bool InlineNoteEditors::FinishTextEdit(bool cancel) {
    bool result = false;
    // Copied first, because committing can change the notes and with them the current index. The
    // result is true only if the area reports a change; a cancelled or missing edit gives false.
    const int index = phonemeEditIndex;
    if (!cancel && index >= 0 && index < static_cast<int>(area.GetNoteEntries().size()))
        result = area.CommitPhonemeEdit(index, phonemeEditor.getText());
    HidePhonemeEditor();
    return result;
}

void InlineNoteEditors::MovePhonemeEdit(bool forward) {
    const int n = static_cast<int>(area.GetNoteEntries().size());
    if (phonemeEditIndex < 0 || n == 0) return;
    // Wraps at both ends: with 5 notes, forward from 4 gives 0 and back from 0 gives (0 + 5 - 1) %
    // 5 = 4. Adding n keeps the value from going negative.
    const int p = phonemeEditIndex;
    // A committed change rebuilds the area, which opens the pending edit itself.
    pendingPhonemeEditIndex = forward ? (p + 1) % n : (p + n - 1) % n;
    if (FinishTextEdit(false)) return;
    // Nothing was changed, so the next editor is opened here. The pending index is cleared first,
    // so a later rebuild does not open it again.
    const int pending = pendingPhonemeEditIndex;
    pendingPhonemeEditIndex = -1;
    if (pending >= 0 && pending < static_cast<int>(area.GetNoteEntries().size())) area.StartPhonemeEdit(pending);
}

// Hands over the pending index once and closes the editor without committing its text. Unlike
// HidePhonemeEditor it does not lay out the area, so the caller has to do that.
int InlineNoteEditors::SuspendPhonemeEdit() {
    const int pending = pendingPhonemeEditIndex;
    pendingPhonemeEditIndex = -1;
    phonemeEditor.setVisible(false);
    phonemePanel.setVisible(false);
    phonemeEditIndex = -1;
    return pending;
}

bool InlineNoteEditors::HoldsPhonemeFocus(const juce::Component* focused) const {
    // Counts children too, since focus may be on a part inside the editor or the panel. With no
    // focused component the result is false.
    return focused == &phonemeEditor || phonemeEditor.isParentOf(focused) || focused == &phonemePanel ||
           phonemePanel.isParentOf(focused);
}

void InlineNoteEditors::AddPhonemeText(const juce::String& message, int languageId) {
    const auto language = static_cast<SingerConstants::VoiceLanguageID>(languageId);
    const juce::StringArray suffixes = SingerConstants::GetPhonemeSuffixes(language);
    juce::String text = phonemeEditor.getText();
    // A suffix attaches to the phoneme before it without a comma, so it is ignored when the text
    // is empty or ends with a comma. Anything else is a new phoneme: a then b gives a,b and no
    // comma is doubled after a trailing one.
    if (suffixes.contains(message)) {
        if (text.isEmpty() || text.endsWith(",")) return;
        // In Mandarin a one-character suffix at the end is replaced, so a phoneme does not collect
        // two of them. Other languages append.
        const bool mandarin = language == SingerConstants::zh_CN || language == SingerConstants::zh_TW;
        if (mandarin && suffixes.contains(text.getLastCharacters(1)))
            text = text.dropLastCharacters(1) + message;
        else
            text += message;
    } else if (text.isEmpty()) {
        text = message;
    } else if (text.endsWith(",")) {
        text += message;
    } else {
        text += "," + message;
    }
    phonemeEditor.setText(text, false);
}

// ---- layout and colours ----

void InlineNoteEditors::Layout(const NoteAreaView& view) {
    const auto& entries = area.GetNoteEntries();
    const int count = static_cast<int>(entries.size());
    if (phonemeEditIndex >= 0 && phonemeEditIndex < count) {
        const auto r = entries[static_cast<size_t>(phonemeEditIndex)].bounds.translated(0.0, -view.RowHeight());
        // The size is rounded outwards but the position to the nearest pixel: from 10.6 to 20.4
        // the width is 11 and the left edge 11.
        phonemeEditor.setBounds(
            r.getSmallestIntegerContainer().withPosition(juce::roundToInt(r.getX()), juce::roundToInt(r.getY())));
        phonemeEditor.toFront(false);
        // The panel sits at the bottom over the full width and is never taller than the area. If
        // it needs 300 in an area of 200, it gets 200 and starts at 0.
        const int panelHeight = std::min(area.getHeight(), phonemePanel.GetRequiredHeight());
        phonemePanel.setBounds(0, area.getHeight() - panelHeight, area.getWidth(), panelHeight);
        phonemePanel.toFront(false);
    } else {
        // Also reached when the index lies past the last note, for example after notes were
        // removed. Empty bounds keep both parts from covering the notes.
        phonemeEditor.setBounds({});
        phonemeEditor.toBack();
        phonemePanel.setBounds({});
        phonemePanel.toBack();
    }
    // There is no other branch: without an edit the lyric editor keeps its last bounds.
    if (lyricEditIndex >= 0 && lyricEditIndex < count) {
        const auto& r = entries[static_cast<size_t>(lyricEditIndex)].bounds;
        lyricEditor.setBounds(juce::roundToInt(r.getX()), juce::roundToInt(r.getY()), juce::roundToInt(r.getWidth()),
                              juce::roundToInt(r.getHeight()));
        lyricEditor.toFront(false);
    }
}

void InlineNoteEditors::UpdateColours() {
    // The casts give both list entries the same pointer type, which the loop over a braced list
    // needs.
    for (juce::TextEditor* editor :
         {static_cast<juce::TextEditor*>(&phonemeEditor), static_cast<juce::TextEditor*>(&lyricEditor)}) {
        editor->setColour(juce::TextEditor::backgroundColourId, area.findColour(LookAndFeel_NW::Yellow));
        editor->setColour(juce::TextEditor::outlineColourId, area.findColour(LookAndFeel_NW::Yellow));
        editor->setColour(juce::TextEditor::focusedOutlineColourId, area.findColour(LookAndFeel_NW::MarkYellow));
        editor->setColour(juce::TextEditor::textColourId, juce::Colour(0xff000000));
        editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xff000000));
        // Setting the text colour affects only text entered later, so text already in the editor
        // is recoloured here.
        editor->applyColourToAllText(juce::Colour(0xff000000));
    }
}

}  // namespace cantelo
