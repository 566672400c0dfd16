/*
 * Brings voice and selection changes into the editor's panels. A new voice first clears the
 * recommended ranges and symbols and then fills them from the speaker lists; the values kept here
 * later serve the tempo advice and the property contents. Notes and marks share one property
 * panel, so each selection callback checks the other selection before emptying it. The results of
 * a voice check are posted to the message thread, where components may be changed.
 */
#include "app/common/ScoreIds.h"
#include "app/document/MarkTexts.h"
#include "app/editor/GlobalParameterPanel.h"
#include "app/editor/MainPanel.h"
#include "app/editor/SingerPluginContent.h"
#include "app/editorbase/StatusBar.h"
#include "app/marks/DynamicsPropertyContent.h"
#include "app/marks/KeySignaturePropertyContent.h"
#include "app/marks/MultipleNotePropertyContent.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TempoPropertyContent.h"
#include "app/marks/TimeSignaturePropertyContent.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"
#include "app/singer/Singer.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/widgets/LoadingSpinnerComponent.h"

// ApplyVoiceData leaves everything as it is when it finds no voice, so without this step the
// previous voice's ranges and symbols would stay on show.
void SingerPluginContent::ClearVoiceData() {
    mainPanel->GetKeys().SetRecommendedRange({});
    mainPanel->GetBackground().SetRecommendedRange({});
    mainPanel->GetKeys().repaint();
    mainPanel->GetBackground().repaint();
    mainPanel->GetMarkPanel().SetRecommendedTempo(0, 0);
    mainPanel->GetNoteArea().SetSpecialSymbols({});
    recommendedLowestBpm = 0;
    recommendedHighestBpm = 0;
    specialSymbols.clear();
}

// Works in two steps: it finds the voice record, then looks for the speakers that hold an equal
// one, because the note range and tempo limits belong to the speaker. If several speakers hold it,
// the last one's values remain.
void SingerPluginContent::ApplyVoiceData(const juce::ValueTree& voiceInformation) {
    std::optional<VoiceInformation_V2> found;
    // The first list has priority; the second is searched when the first gives no match.
    for (const auto& list : speakerLists)
        if (!found) found = FindVoiceInformation(list, voiceInformation);
    if (!found) return;
    for (const auto& list : speakerLists)
        for (const auto& speaker : list.speakers)
            for (const auto& voice : speaker.voices) {
                if (voice != *found) continue;
                const juce::Range<int> notes(speaker.lowerNoteNumber, speaker.upperNoteNumber);
                mainPanel->GetKeys().SetRecommendedRange(notes);
                mainPanel->GetBackground().SetRecommendedRange(notes);
                mainPanel->GetKeys().repaint();
                mainPanel->GetBackground().repaint();
                mainPanel->GetMarkPanel().SetRecommendedTempo(speaker.lowerBpm, speaker.upperBpm);
                mainPanel->GetNoteArea().SetSpecialSymbols(voice.specialSymbols);
                recommendedLowestBpm = speaker.lowerBpm;
                recommendedHighestBpm = speaker.upperBpm;
                // Kept for the note property content, which SelectedNoteChanged creates anew for
                // each selection.
                specialSymbols = voice.specialSymbols;
            }
}

void SingerPluginContent::VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) {
    ClearVoiceData();
    ApplyVoiceData(voiceInformation);
    Singer& singer = GetSinger();
    // The languages are read from the singer, so it must already hold the new voice when this
    // callback runs.
    lyricEditor->SetLanguageList(static_cast<SingerConstants::VoiceLanguageID>(singer.GetVoiceLanguage()),
                                 singer.GetVoiceLanguages());
    if (auto* content = globalParameterPanel->GetContent()) content->SetGlobalInterpolationRatio(emotionList);
}

// The change is posted, so it may take effect after the caller has returned; the weak reference
// covers a component destroyed in between.
void SingerPluginContent::VoiceHashCheckStarted() {
    const juce::WeakReference<SingerPluginContent> self(this);
    juce::MessageManager::callAsync([self] {
        if (auto* content = self.get()) {
            content->loadingSpinner->setVisible(true);
            content->repaint();
        }
    });
}

void SingerPluginContent::VoiceHashCheckCompleted(bool passed) {
    const juce::WeakReference<SingerPluginContent> self(this);
    juce::MessageManager::callAsync([self, passed] {
        auto* content = self.get();
        if (content == nullptr) return;
        content->loadingSpinner->setVisible(false);
        if (!passed) {
            // A failed check leaves no usable emotions, so the ratios are emptied before the
            // message is shown.
            content->globalParameterPanel->SetGlobalInterpolationRatio({});
            content->ShowNoVoiceLoaded();
        }
        content->repaint();
    });
}

void SingerPluginContent::EmotionListChanged(juce::ValueTree emotionList) {
    globalParameterPanel->SetGlobalInterpolationRatio(emotionList);
}

void SingerPluginContent::ClearPropertyPanel() {
    propertyPanel->SetContent(nullptr);
}

// Exactly one selected mark gets a property content matching its type. Several marks, or the bulk
// selection tool, empty the panel.
void SingerPluginContent::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
    if (GetControlPanelStatus().editTool == ControlPanelStatus::BulkSelection) {
        ClearPropertyPanel();
        return;
    }
    if (marks.size() == 1 && indices.size() == 1) {
        const juce::ValueTree& mark = marks.front();
        const int index = indices.front();
        IMusicalMark& edits = GetSinger();
        AbstractPropertyContent* content = nullptr;
        if (mark.hasType(ScoreIds::Sound))
            content = new TempoPropertyContent(edits, mark, index, GetRecommendedTempo());
        else if (mark.hasType(ScoreIds::Time))
            content = new TimeSignaturePropertyContent(edits, mark, index);
        else if (mark.hasType(ScoreIds::Key))
            content = new KeySignaturePropertyContent(edits, mark, index);
        else if (mark.hasType(ScoreIds::Dynamics))
            content = new DynamicsPropertyContent(edits, mark, index);
        // The selection is remembered before the edit changes the score. A mark of another type
        // leaves the content null, which empties the panel.
        if (content != nullptr) content->onBeforeChange = [this] { mainPanel->RememberSelection(); };
        propertyPanel->SetContent(content);
        return;
    }
    // When the mark selection becomes empty, the panel may already be showing the selected notes,
    // so it is emptied only if no note is selected either. SelectedNoteChanged makes the matching
    // check for marks.
    if ((!marks.empty() && !indices.empty()) || mainPanel->GetNoteArea().GetSelection().IsEmpty()) ClearPropertyPanel();
}

void SingerPluginContent::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) {
    const int count = NumberOfNotes();
    // The indices need not be sorted, so the smallest is searched for. With 10 notes and the
    // selection 6, 3 the first is 3, which leaves 10 - 3 = 7 notes for lyrics.
    const int first = indices.empty() ? 0 : *std::min_element(indices.begin(), indices.end());
    if (GetControlPanelStatus().editTool == ControlPanelStatus::BulkSelection) {
        ClearPropertyPanel();
        // The bulk selection tool shows no properties, but the lyric editor still has to follow
        // the selection.
        UpdateLyricEditorStart(indices.empty() ? count : count - first, !indices.empty());
        return;
    }
    if (indices.empty()) {
        UpdateLyricEditorStart(count, false);
        if (!mainPanel->GetMarkPanel().HasSelection()) ClearPropertyPanel();
        return;
    }
    UpdateLyricEditorStart(count - first, true);
    auto* content = new MultipleNotePropertyContent(GetSinger(), notes, indices, specialSymbols);
    content->onBeforeChange = [this] { mainPanel->RememberSelection(); };
    propertyPanel->SetContent(content);
}

// Gives advice in the status bar and leaves the tempo itself unchanged. A mark without a tempo
// value is checked as 0 bpm.
void SingerPluginContent::CheckRecommendedTempo(const juce::ValueTree& tempoMark) {
    if (!tempoMark.isValid()) return;
    const juce::var& tempo = tempoMark[ScoreIds::Tempo];
    const double bpm = tempo.isVoid() ? 0.0 : static_cast<double>(tempo);
    if (IsOutsideRecommendedTempo(GetRecommendedTempo(), bpm))
        StatusBarContainer::Show(this, StatusBar::Advice, MakeRecommendedTempoText(GetRecommendedTempo()));
}
