#include "app/document/MarkTexts.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/editorbase/StatusBar.h"
#include "app/singer/Singer.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/widgets/LoadingSpinnerComponent.h"

void SingerPluginContent::ApplyVoiceData(const juce::ValueTree& voiceInformation) {
    std::optional<VoiceInformation_V2> found;
    for (const auto& list : speakerLists)
        if (!found) found = FindVoiceInformation(list, voiceInformation);
    if (!found) return;
    for (const auto& list : speakerLists)
        for (const auto& speaker : list.speakers)
            for (const auto& voice : speaker.voices) {
                if (voice != *found) continue;
                voiceData.Apply(*mainPanel, speaker, voice);
            }
}

void SingerPluginContent::VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) {
    voiceData.Clear(*mainPanel);
    ApplyVoiceData(voiceInformation);
    SelectionPanels().VoiceChanged();
    if (auto* content = globalParameterPanel->GetContent()) content->SetGlobalInterpolationRatio(emotionList);
}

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
            content->globalParameterPanel->SetGlobalInterpolationRatio({});
            content->ShowNoVoiceLoaded();
        }
        content->repaint();
    });
}

void SingerPluginContent::EmotionListChanged(juce::ValueTree emotionList) {
    globalParameterPanel->SetGlobalInterpolationRatio(emotionList);
}

void SingerPluginContent::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
    SelectionPanels().SelectedMarksChanged(marks, indices);
}

void SingerPluginContent::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) {
    SelectionPanels().SelectedNotesChanged(notes, indices);
}

void SingerPluginContent::CheckRecommendedTempo(const juce::ValueTree& tempoMark) {
    if (voiceData.IsOutsideRecommendedTempo(tempoMark))
        StatusBarContainer::Show(this, StatusBar::Kind::Advice, MakeRecommendedTempoText(GetRecommendedTempo()));
}
