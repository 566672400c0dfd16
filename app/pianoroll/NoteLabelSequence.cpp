/*
 * Keeps the piano roll's note list in step with the score and passes painting, mouse events and
 * hit tests to the helper objects that do the work. A score change arrives in
 * changeListenerCallback, which rebuilds the entries, the hit map and the labels, restores the
 * selection and lays out the inline editors again. The selection, the hit map and the editors
 * refer to notes by index in noteEntries, so an index holds only until the next rebuild. Geometry
 * is worked out on demand through View(), but each entry's bounds are stored and must be refreshed
 * by UpdateLayout when the size or the visible range changes.
 */
#include "app/pianoroll/NoteLabelSequence.h"

#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/document/MusicalNames.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/editorbase/StatusBar.h"
#include "app/pianoroll/SelectionSteps.h"

// ---- construction ----

namespace cantelo {

NoteLabelSequence::NoteLabelSequence(ISongEdits& editsIn, const Score& scoreIn, bool editableIn, double position,
                                     ControlPanelStatus& control, MainPanelStatus& main,
                                     juce::ApplicationCommandManager& commands, juce::MidiKeyboardState& keyboard,
                                     bool keepTempoIn)
    : BasePanel(scoreIn, editableIn, position, control, main),
      edits(editsIn),
      commandManager(commands),
      keyboardState(keyboard),
      keepTempo(keepTempoIn) {
    // Channel 0 means all sixteen channels to JUCE, so no key stays held in the shared keyboard
    // state.
    keyboardState.allNotesOff(0);
    RebuildNotes();
    selection.addListener(&selectionRepaint);
    commandManager.addListener(this);
    setName("Note");
    SetName(TRANS("Note"));

    auto& config = Config::GetInstance();
    playSoundWhenEditing = config.GetPlaySoundWhenEditingNote();
    painter.SetBackgroundFollowsKey(config.GetAdjustScreenBackgroundType() != 0);
    pianoKeySoundType = config.GetPianoKeySoundType();
    adjustLyrics = config.GetAdjustLyrics();
    initialLyric = config.GetInitialLyric();
    inputNoteOnClick = config.GetInputNoteOnClick();
    displayLanguage = config.GetDisplayLanguage();
    colourMode = config.GetColorMode();

    editors.Attach(VoiceLanguage());
    setWantsKeyboardFocus(true);

    mainStatus.addListener(this);
    // The area holds the score as const because it only reads it, but registering a listener needs
    // a non-const object. The destructor casts in the same way to unregister.
    const_cast<Score&>(score).addChangeListener(this);
    UpdateEditorColours();
}

// The command manager, the main status and the score are held by reference and can outlive the
// area, so each registration made in the constructor is undone here, before one of them could call
// a destroyed listener.
NoteLabelSequence::~NoteLabelSequence() {
    selection.removeListener(&selectionRepaint);
    const_cast<Score&>(score).removeChangeListener(this);
    mainStatus.removeListener(this);
    keyboardState.allNotesOff(0);
    editors.Detach();
    commandManager.removeListener(this);
}

// ---- geometry ----

NoteAreaView NoteLabelSequence::View() const {
    // Built afresh on each call from the component's size and the shared visible range, so a
    // caller that needs one consistent frame should take it once and pass it on.
    NoteAreaView view;
    view.width = getWidth();
    view.height = getHeight();
    view.startClock = mainStatus.visibleStartClock;
    view.endClock = mainStatus.visibleEndClock;
    view.top = mainStatus.visibleTop;
    view.bottom = mainStatus.visibleBottom;
    view.quantize = Quantize();
    return view;
}

int NoteLabelSequence::Quantize() const {
    return controlStatus.QuantizeTicks();
}

juce::Point<double> NoteLabelSequence::PositionToClockPitch(float x, float y, bool snap) const {
    return View().PositionToClockPitch(x, y, snap);
}

bool NoteLabelSequence::CanMoveSelection(int delta) const {
    // The namespace is spelled out because this member hides the free function of the same name.
    return cantelo::CanMoveSelection(noteEntries, selection.GetSelectedIndices(), delta);
}

// The callback is optional; without an owner that sets it, a scroll request does nothing.
void NoteLabelSequence::ScrollBy(double clockDelta, double verticalDelta) {
    if (onScrollRequest) onScrollRequest(clockDelta, verticalDelta);
}

void NoteLabelSequence::SelectAdjacentNote(bool forward) {
    const int count = static_cast<int>(noteEntries.size());
    if (count == 0 || editors.LyricEditIndex() >= 0 || editors.PhonemeEditIndex() >= 0) return;
    // The target is worked out from the old selection, so this must come before ClearSelection.
    // The early return above ensures at least one note and keeps the selection still while a lyric
    // or phoneme is being edited.
    const int target = AdjacentNoteTarget(count, selection.GetSelectedIndices(), forward);
    sendChangeMessage();
    selection.ClearSelection();
    selection.SelectNotes(target, true);
    repaint();
    const auto offsets = RevealOffsets(noteEntries[static_cast<size_t>(target)].bounds, View());
    if (offsets.x != 0.0 || offsets.y != 0.0) ScrollBy(offsets.x, offsets.y);
}

// ---- entries, labels and layout ----

int NoteLabelSequence::VoiceLanguage() const {
    return edits.GetVoiceLanguage();
}

int NoteLabelSequence::LanguageOfNote(const juce::ValueTree& note) const {
    return SingerConstants::LanguageIDFromNoteLanguage(static_cast<int>(note[ScoreIds::AnalyzedNoteLanguage]),
                                                       VoiceLanguage());
}

// Replaces the entries and all that depends on their indices. The selection, the notes marked for
// erasing and the phoneme edit index are dropped first because they point into the old list. The
// hit map is then filled from the new one, and the selection is put back either from the
// remembered notes or from the bulk range.
void NoteLabelSequence::RebuildNotes() {
    selection.ClearSelection();
    gestures.ClearNotesToErase();
    editors.ForgetPhonemeEditIndex();
    noteEntries = BuildNoteEntries(score.noteTrack, static_cast<SingerConstants::VoiceLanguageID>(VoiceLanguage()));
    hitMap.Rebuild(noteEntries);
    RefreshNoteLabels();

    // With the bulk tool and no Ctrl at mouse down, the selection follows the bulk range.
    // Otherwise it follows the notes saved by RememberSelection, if there are any.
    if (gestures.CtrlAtMouseDown() || Tool() != ControlPanelStatus::BulkSelection) {
        if (!rememberedNotes.empty()) {
            selection.ClearSelection();
            auto sorted = rememberedNotes;
            std::stable_sort(sorted.begin(), sorted.end(), [](const juce::ValueTree& a, const juce::ValueTree& b) {
                return static_cast<int>(a[ScoreIds::Clock]) < static_cast<int>(b[ScoreIds::Clock]);
            });
            size_t entry = 0, copy = 0;
            // Walks both lists in step, matching by clock alone, so a note whose lyric or key has
            // changed is still found. With entries at 0, 480 and 960 and remembered clocks 480 and
            // 960, the first entry is passed over and entries 1 and 2 are selected. This relies on
            // the entries being in ascending clock order; a remembered note with no match is
            // skipped.
            while (entry < noteEntries.size() && copy < sorted.size()) {
                const int a = noteEntries[entry].note[ScoreIds::Clock];
                const int b = sorted[copy][ScoreIds::Clock];
                if (a == b) {
                    selection.SelectNotes(static_cast<int>(entry), true);
                    ++entry;
                    ++copy;
                } else if (a < b) {
                    ++entry;
                } else {
                    ++copy;
                }
            }
            // Used up by one rebuild, so a later change to the score doesn't bring back an old
            // selection.
            rememberedNotes.clear();
        }
    } else {
        selection.ClearSelection();
        if (mainStatus.collectiveStart != mainStatus.collectiveEnd)
            SelectRangeNotes(mainStatus.collectiveStart, mainStatus.collectiveEnd);
    }
    UpdateLayout();
}

void NoteLabelSequence::RefreshNoteLabels() {
    painter.RefreshLabels(noteEntries, specialSymbols, displayLanguage, findColour(juce::Label::textColourId));
}

void NoteLabelSequence::SetSpecialSymbols(std::vector<SpecialSymbolInformation> symbols) {
    specialSymbols = std::move(symbols);
    RefreshNoteLabels();
    repaint();
}

void NoteLabelSequence::UpdateLayout() {
    const NoteAreaView view = View();
    // A view with no clock span or no pitch span has no scale to place notes with, so the entries
    // get empty bounds until it has one.
    const bool hasView = view.endClock != view.startClock && view.bottom != view.top;
    for (auto& entry : noteEntries)
        entry.bounds = entry.note.isValid() && hasView ? view.NoteBounds(entry.note) : juce::Rectangle<double>();
    editors.Layout(view);
}

void NoteLabelSequence::resized() {
    UpdateLayout();
}

std::vector<int> NoteLabelSequence::GetVisibleNoteIndices() const {
    // The search works in whole buckets, so notes a little outside the visible range can be among
    // the results.
    return hitMap.IndicesBetween(mainStatus.visibleStartClock, mainStatus.visibleEndClock,
                                 static_cast<int>(noteEntries.size()));
}

// ---- hit test ----

NoteLabelSequence::Hit NoteLabelSequence::HitTest(juce::Point<float> point) const {
    return hitMap.HitAt(point, View(), noteEntries, painter.Badges());
}

bool NoteLabelSequence::IsOnNoteBody(juce::Point<float> point) const {
    const Hit hit = HitTest(point);
    // A miss also carries the part Body, with index -1, so the part alone doesn't prove that a
    // note was hit.
    return hit.part == Body && hit.index >= 0 && hit.index < static_cast<int>(noteEntries.size());
}

// ---- selection ----

void NoteLabelSequence::SetNoteSelected(int index, bool selected) {
    if (selected) {
        selection.SelectNotes(index, true);
    } else {
        selection.DeselectNote(index, true);
    }
}

void NoteLabelSequence::RememberSelection() {
    // An empty selection leaves the notes remembered earlier as they are.
    if (selection.IsEmpty()) return;
    rememberedNotes.clear();
    for (const int index : selection.GetSelectedIndices())
        if (index >= 0 && index < static_cast<int>(noteEntries.size()))
            rememberedNotes.push_back(noteEntries[static_cast<size_t>(index)].note.createCopy());
}

void NoteLabelSequence::DeselectAll() {
    selection.ClearSelection();
    repaint();
}

// Adds the notes that lie wholly inside the range and leaves the rest of the selection alone, so
// callers clear it first. For 480 to 960, a note from 480 to 960 is selected, but one from 400 to
// 600 is not.
void NoteLabelSequence::SelectRangeNotes(int start, int end) {
    for (int i = static_cast<int>(noteEntries.size()) - 1; i >= 0; --i) {
        const auto& note = noteEntries[static_cast<size_t>(i)].note;
        if (!note.isValid()) continue;
        if (start <= static_cast<int>(note[ScoreIds::Clock]) && NoteEndClock(note) <= end)
            selection.SelectNotes(i, true);
    }
}

void NoteLabelSequence::CollectiveSelectedRangeChanged(int start, int end) {
    selection.ClearSelection();
    // Equal ends mean that there is no bulk range, so the selection just stays empty.
    if (start != end) SelectRangeNotes(start, end);
    repaint();
}

// ---- painting ----

bool NoteLabelSequence::IsFullyEnabled() const {
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void NoteLabelSequence::paint(juce::Graphics& g) {
    const NoteAreaView view = View();
    if (view.endClock == view.startClock || view.bottom == view.top) return;
    const bool enabled = IsFullyEnabled();
    // The argument true counts the child components as part of the area, so the line remains while
    // the pointer is over an inline editor.
    const std::optional<double> hoverX =
        enabled && isMouseOverOrDragging(true) ? HoverLineX(getMouseXYRelative().toFloat()) : std::nullopt;
    painter.Paint(g, {*this, view, noteEntries, selection, enabled}, GetVisibleNoteIndices(), gestures.NotesToErase(),
                  hoverX);
}

std::optional<double> NoteLabelSequence::HoverLineX(juce::Point<float> position) const {
    return NoteAreaPainter::HoverLineX(View(), position);
}

void NoteLabelSequence::paintOverChildren(juce::Graphics& g) {
    // The overlay would be drawn on top of the child components, so it is left out while a phoneme
    // is being edited.
    if (editors.PhonemeEditIndex() >= 0 && editors.PhonemeEditIndex() < static_cast<int>(noteEntries.size())) return;
    const NoteAreaView view = View();
    if (view.endClock == view.startClock || view.bottom == view.top) return;
    painter.PaintOverlay(g, {*this, view, noteEntries, selection, IsFullyEnabled()}, gestures.PendingNote(),
                         gestures.RubberBand());
}

// ---- the mouse ----

void NoteLabelSequence::mouseDown(const juce::MouseEvent& e) {
    gestures.MouseDown(e);
}

void NoteLabelSequence::mouseDrag(const juce::MouseEvent& e) {
    gestures.MouseDrag(e);
}

void NoteLabelSequence::mouseUp(const juce::MouseEvent& e) {
    gestures.MouseUp(e);
}

void NoteLabelSequence::mouseDoubleClick(const juce::MouseEvent& e) {
    gestures.MouseDoubleClick(e);
}

void NoteLabelSequence::mouseMove(const juce::MouseEvent& e) {
    gestures.MouseMove(e);
}

void NoteLabelSequence::mouseEnter(const juce::MouseEvent& e) {
    // Ctrl may have been pressed or released while the pointer was elsewhere, so its state is read
    // again on entry. JUCE maps isCommandDown to the Command key on macOS and to Ctrl on other
    // systems.
    gestures.SetCtrlHeld(e.mods.isCommandDown());
}

void NoteLabelSequence::mouseExit(const juce::MouseEvent&) {
    painter.MoveHoverLine(*this, std::nullopt);
}

void NoteLabelSequence::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
    gestures.SetCtrlHeld(modifiers.isCommandDown());
}

juce::MouseCursor NoteLabelSequence::getMouseCursor() {
    return gestures.Cursor();
}

// ---- listeners and state changes ----

void NoteLabelSequence::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source != &score) return;
    // The index has to be taken before RebuildNotes, which makes the editors forget it. It is used
    // at the end to open the phoneme editor again if that note position still exists.
    const int pending = editors.SuspendPhonemeEdit();
    UpdateLayout();
    RebuildNotes();
    const int count = static_cast<int>(noteEntries.size());
    // When note 5 is being edited and the change leaves five notes, 0 to 4, index 5 no longer
    // names a note. The editor is closed without committing because there is nothing to write to.
    // An index of -1, for no edit, passes this check.
    if (editors.LyricEditIndex() >= count) {
        editors.CloseLyricEditorWithoutCommit();
        UpdateLayout();
    }
    if (gestures.MouseDownNote() >= count) gestures.SetMouseDownNote(-1);
    UpdateLayout();
    if (pending >= 0 && pending < count) StartPhonemeEdit(pending);
    repaint();
}

void NoteLabelSequence::lookAndFeelChanged() {
    SetName(TRANS("Note"));
    auto& config = Config::GetInstance();
    playSoundWhenEditing = config.GetPlaySoundWhenEditingNote();
    painter.SetBackgroundFollowsKey(config.GetAdjustScreenBackgroundType() != 0);
    pianoKeySoundType = config.GetPianoKeySoundType();
    adjustLyrics = config.GetAdjustLyrics();
    initialLyric = config.GetInitialLyric();
    inputNoteOnClick = config.GetInputNoteOnClick();
    UpdateEditorColours();
    const juce::String language = config.GetDisplayLanguage();
    const int mode = config.GetColorMode();
    // The new values must be stored before the refresh, which reads displayLanguage. The labels
    // are made again only when one of the two settings differs, since that work covers the whole
    // entry list.
    if (language != displayLanguage || mode != colourMode) {
        displayLanguage = language;
        colourMode = mode;
        RefreshNoteLabels();
    }
}

// Any change of the enabled state drops the selection, the pressed note and open edits, whose text
// is not committed. When the area ends up enabled, the hovered note is reset and the bulk range,
// if there is one, selects its notes again.
void NoteLabelSequence::enablementChanged() {
    selection.ClearSelection();
    gestures.SetMouseDownNote(-1);
    editors.HidePhonemeEditor();
    editors.CloseLyricEditorWithoutCommit();
    if (IsFullyEnabled()) {
        mainStatus.hoveredIndex = -1;
        selection.ClearSelection();
        if (mainStatus.collectiveStart != mainStatus.collectiveEnd)
            SelectRangeNotes(mainStatus.collectiveStart, mainStatus.collectiveEnd);
    }
}

void NoteLabelSequence::focusLost(FocusChangeType) {
    // An edit stays open while the focus is still within the phoneme editing; once it moves
    // elsewhere, the edit is finished with cancel false.
    if (!editors.HoldsPhonemeFocus(juce::Component::getCurrentlyFocusedComponent())) FinishTextEdit(false);
}

void NoteLabelSequence::focusOfChildComponentChanged(FocusChangeType cause) {
    // JUCE calls this when a child gains or loses the focus, so leaving an inline editor goes
    // through the same check.
    focusLost(cause);
}

juce::String NoteLabelSequence::GetAccessibleValueText() const {
    const int clock = score.tempoTrack->SecondsToClock(playPosition);
    for (const auto& entry : noteEntries) {
        const auto& note = entry.note;
        if (!note.isValid()) continue;
        const int c = note[ScoreIds::Clock];
        // The first note in entry order that covers the play position is read out; between notes
        // the result is an empty string.
        if (c <= clock && clock < NoteEndClock(note)) {
            const int number = CommonUtilities::GetNoteNumber(note);
            const int pitchClass = number % 12;
            const juce::String name =
                pitchClass >= 0 && pitchClass < PitchClassNames.size() ? PitchClassNames[pitchClass] : juce::String();
            const juce::String nameAndOctave =
                name + juce::String(number / 12 - Config::GetInstance().GetDisplayMiddleC());
            return nameAndOctave + ", " + SingerConstants::GetLyricPart(note[ScoreIds::Lyric].toString()) + ", " +
                   entry.phonemes;
        }
    }
    return {};
}

void NoteLabelSequence::ShowFailure(const juce::String& text) {
    StatusBarContainer::Show(this, StatusBar::Kind::Failure, text);
}

bool IsNoteLabelSequenceFocused() {
    // Starts at the focused component itself and climbs through its parents, so an inline editor
    // inside the area counts as well.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<NoteLabelSequence*>(c) != nullptr) return true;
    return false;
}

}  // namespace cantelo
