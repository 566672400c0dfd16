// The note commands and keyboard operations (handed to the area's command part),
// and the lyric tools that the main panel and the batch lyric entry call.
#include <algorithm>
#include <map>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/document/ExpressionSymbols.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/pianoroll/NoteChanges.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/SelectionSteps.h"

namespace cantelo {

void NoteLabelSequence::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    // JUCE tells its listeners about each command invoked through the manager, so IDs that don't
    // concern the notes arrive here too.
    commands.Invoke(info.commandID);
}

bool NoteLabelSequence::keyPressed(const juce::KeyPress& key, juce::Component*) {
    return commands.KeyPressed(key);
}

bool NoteLabelSequence::keyStateChanged(bool isKeyDown) {
    return commands.KeyStateChanged(isKeyDown);
}

void NoteLabelSequence::MoveSelectedNotes(int direction) {
    commands.MoveSelectedNotes(direction);
}

void NoteLabelSequence::SelectSeries(bool right) {
    commands.SelectSeries(right);
}

void NoteLabelSequence::RevealNote(int index) {
    // Callers may pass an index that no longer exists after a rebuild; it is ignored.
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    const auto offsets = RevealOffsets(noteEntries[static_cast<size_t>(index)].bounds, View());
    // Offsets of zero on both axes mean that no scrolling is needed, so the owner isn't called.
    if (offsets.x != 0.0 || offsets.y != 0.0) ScrollBy(offsets.x, offsets.y);
    repaint();
}

void NoteLabelSequence::PasteLyrics(Clipboard& clipboard) {
    if (!editable) return;
    int kind = -1;
    juce::ValueTree clip;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, clip, curves);
    // The empty selection must be ruled out here, because the smallest index is read below without
    // another check.
    if (kind != Clipboard::kNotes || !clip.isValid() || clip.getNumChildren() == 0 || selection.IsEmpty()) return;
    const auto& s = selection.GetSelectedIndices();
    // The lyrics go in from the selected note with the lowest index, whatever order the notes were
    // selected in.
    ApplyChanges(NoteChangeMaking::PastedLyrics(clip, *std::min_element(s.begin(), s.end()), noteEntries));
}

void NoteLabelSequence::SetLyrics(const juce::StringArray& lyrics, int noteLanguage) {
    if (lyrics.isEmpty()) return;
    const auto& s = selection.GetSelectedIndices();
    // With nothing selected, the batch starts at the first note. With notes 7, 3 and 5 selected,
    // it starts at 3.
    const int start = s.empty() ? 0 : *std::min_element(s.begin(), s.end());
    ApplyChanges(NoteChangeMaking::BatchLyrics(lyrics, noteLanguage, start, noteEntries));
}

void NoteLabelSequence::ResetPhoneme() {
    // Goes through ApplyChanges like the two lyric tools above, so the whole selection is reset as
    // one undo step.
    ApplyChanges(NoteChangeMaking::PhonemesReset(selection.GetSelectedIndices(), noteEntries));
}

}  // namespace cantelo
