#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

#include "app/marks/MusicalSymbolPanel.h"
#include "app/editorstate/SelectedNoteInfo.h"

namespace cantelo {

class ControlPanelStatus;
class LyricEditorComponent;
class MainPanel;
class ObjectPropertyPanel;
class Singer;
struct ContentVoiceData;

// The side panels of a song content that follow the selection in its main panel: the
// property panel shows the one selected mark or the selected notes, and the batch lyric
// entry starts at the first selected note (or the first note when none is selected).
struct ContentSelectionPanels {
    Singer& singer;
    const ControlPanelStatus& controls;
    MainPanel& mainPanel;
    LyricEditorComponent& lyricEditor;
    ObjectPropertyPanel& propertyPanel;
    const ContentVoiceData& voice;

    // A new lyric editor for the track's notes and its voice's languages.
    static std::unique_ptr<LyricEditorComponent> MakeLyricEditor(Singer& singer);
    // The lyric editor's lyrics go to the note area; the content hears of the selections.
    void Connect(SelectedNoteInfo::Listener& notes, MusicalSymbolPanel::Listener& marks) const;
    void Disconnect(SelectedNoteInfo::Listener& notes, MusicalSymbolPanel::Listener& marks) const;
    void SelectedMarksChanged(const std::vector<juce::ValueTree>& marks, const std::vector<int>& indices) const;
    void SelectedNotesChanged(const std::vector<juce::ValueTree>& notes, const std::vector<int>& indices) const;
    // After a change of the score: with nothing selected the lyric entry counts all notes.
    void ScoreChanged() const;
    // The lyric editor's languages after a change of voice.
    void VoiceChanged() const;
    void UpdateLyricEditorStart(int count, bool fromSelected) const;
    int NumberOfNotes() const;
};

}  // namespace cantelo
