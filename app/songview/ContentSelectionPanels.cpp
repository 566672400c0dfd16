/*
 * Passes selection changes in the main panel on to the property panel and the batch lyric editor.
 * Connect registers the listeners, and the two Selected methods then choose the property content
 * and the lyric range. Notes and marks share one property panel, so an empty selection of one kind
 * clears it only if the other kind has no selection either. The struct holds references only,
 * which is why its const methods can change the panels.
 */
#include "app/songview/ContentSelectionPanels.h"

#include <algorithm>

#include "app/common/ScoreIds.h"
#include "app/songview/ContentVoiceData.h"
#include "app/songview/MainPanel.h"
#include "app/marks/DynamicsPropertyContent.h"
#include "app/marks/KeySignaturePropertyContent.h"
#include "app/marks/MultipleNotePropertyContent.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TempoPropertyContent.h"
#include "app/marks/TimeSignaturePropertyContent.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/singer/Singer.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

// Static because the struct holds a reference to the lyric editor, so the editor must exist before
// the struct can.
std::unique_ptr<LyricEditorComponent> ContentSelectionPanels::MakeLyricEditor(Singer& singer) {
    return std::make_unique<LyricEditorComponent>(
        singer.GetScore().noteTrack.GetNumEvents(), false,
        static_cast<SingerConstants::VoiceLanguageID>(singer.GetVoiceLanguage()), singer.GetVoiceLanguages());
}

void ContentSelectionPanels::Connect(SelectedNoteInfo::Listener& notes, MusicalSymbolPanel::Listener& marks) const {
    // Captures the main panel and not this, so the callback doesn't depend on the struct's
    // lifetime. The main panel must outlive any use of the callback, which Disconnect leaves in
    // place.
    lyricEditor.onUpdate = [main = &mainPanel](const juce::StringArray& lyrics, std::uint64_t noteLanguage) {
        main->GetNoteArea().SetLyrics(lyrics, static_cast<int>(noteLanguage));
    };
    mainPanel.GetNoteArea().GetSelection().addListener(&notes);
    mainPanel.GetMarkPanel().AddListener(&marks);
}

// Needs the same listener objects that were passed to Connect, while the main panel still exists.
void ContentSelectionPanels::Disconnect(SelectedNoteInfo::Listener& notes, MusicalSymbolPanel::Listener& marks) const {
    mainPanel.GetMarkPanel().RemoveListener(&marks);
    mainPanel.GetNoteArea().GetSelection().removeListener(&notes);
}

void ContentSelectionPanels::SelectedMarksChanged(const std::vector<juce::ValueTree>& marks,
                                                  const std::vector<int>& indices) const {
    // The bulk selection tool shows no properties, whatever is selected.
    if (controls.editTool == ControlPanelStatus::BulkSelection) {
        propertyPanel.SetContent(nullptr);
        return;
    }
    if (marks.size() == 1 && indices.size() == 1) {
        const juce::ValueTree& mark = marks.front();
        const int index = indices.front();
        IMusicalMark& edits = singer;
        // Stays null for a mark of any other type, and SetContent then empties the panel.
        AbstractPropertyContent* content = nullptr;
        if (mark.hasType(ScoreIds::Sound))
            content = new TempoPropertyContent(edits, mark, index, voice.RecommendedTempo());
        else if (mark.hasType(ScoreIds::Time))
            content = new TimeSignaturePropertyContent(edits, mark, index);
        else if (mark.hasType(ScoreIds::Key))
            content = new KeySignaturePropertyContent(edits, mark, index);
        else if (mark.hasType(ScoreIds::Dynamics))
            content = new DynamicsPropertyContent(edits, mark, index);
        if (content != nullptr) content->onBeforeChange = [main = &mainPanel] { main->RememberSelection(); };
        propertyPanel.SetContent(content);
        return;
    }
    // Several marks have no shared property view, so they clear the panel. When the marks become
    // deselected, the panel is cleared only if no notes are selected; otherwise the properties of
    // the selected notes would vanish.
    if ((!marks.empty() && !indices.empty()) || mainPanel.GetNoteArea().GetSelection().IsEmpty())
        propertyPanel.SetContent(nullptr);
}

void ContentSelectionPanels::SelectedNotesChanged(const std::vector<juce::ValueTree>& notes,
                                                  const std::vector<int>& indices) const {
    const int count = NumberOfNotes();
    // Takes the smallest index, so the indices needn't arrive sorted.
    const int first = indices.empty() ? 0 : *std::min_element(indices.begin(), indices.end());
    if (controls.editTool == ControlPanelStatus::BulkSelection) {
        propertyPanel.SetContent(nullptr);
        // Bulk selection hides the properties, but the lyric range still follows the selection.
        UpdateLyricEditorStart(indices.empty() ? count : count - first, !indices.empty());
        return;
    }
    if (indices.empty()) {
        UpdateLyricEditorStart(count, false);
        // The counterpart of the check in SelectedMarksChanged: a selected mark keeps its
        // properties when the notes are deselected.
        if (!mainPanel.GetMarkPanel().HasSelection()) propertyPanel.SetContent(nullptr);
        return;
    }
    // Lyrics can run from the first selected note to the end of the track: with 10 notes and first
    // index 3, at most 7 are counted, even if only two notes are selected.
    UpdateLyricEditorStart(count - first, true);
    auto* content = new MultipleNotePropertyContent(singer, notes, indices, voice.specialSymbols);
    content->onBeforeChange = [main = &mainPanel] { main->RememberSelection(); };
    propertyPanel.SetContent(content);
}

void ContentSelectionPanels::ScoreChanged() const {
    if (mainPanel.GetNoteArea().GetSelection().IsEmpty()) UpdateLyricEditorStart(NumberOfNotes(), false);
}

void ContentSelectionPanels::VoiceChanged() const {
    lyricEditor.SetLanguageList(static_cast<SingerConstants::VoiceLanguageID>(singer.GetVoiceLanguage()),
                                singer.GetVoiceLanguages());
}

// The count and the flag are plain fields, so the start text and the display must be refreshed
// after both are set.
void ContentSelectionPanels::UpdateLyricEditorStart(int count, bool fromSelected) const {
    lyricEditor.maximumCount = count;
    lyricEditor.fromSelected = fromSelected;
    lyricEditor.UpdateStartText();
    lyricEditor.repaint();
}

int ContentSelectionPanels::NumberOfNotes() const {
    return singer.GetScore().noteTrack.GetNumEvents();
}

}  // namespace cantelo
