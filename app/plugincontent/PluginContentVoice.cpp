// The content's voice: the voice box and what it asks through ISpeakerControl, the
// voice's ranges and expressions in the panels, the voice check's notices, and the
// property panel that follows the selection.
#include "app/common/Config.h"
#include "app/document/AllSelectedVoicesMap.h"
#include "app/document/MarkTexts.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voicelibrary/VoiceDeletion.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/LoadingSpinnerComponent.h"

void PluginContent::ApplyCurrentVoice(const juce::ValueTree& voiceInformation) {
    VoiceCatalogue catalogue;
    catalogue.speakers = speakers;
    const std::optional<VoiceInformation_V2> found = FindVoiceInformation(catalogue, voiceInformation);
    if (!found) return;
    for (const auto& speaker : speakers) {
        if (const VoiceInformation_V2* listed = FindListedVoice(speaker, *found))
            voiceData.Apply(*mainPanel, speaker, *listed);
    }
}

void PluginContent::VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) {
    voiceData.Clear(*mainPanel);
    ApplyCurrentVoice(voiceInformation);
    SelectionPanels().VoiceChanged();
    if (auto* parameters = globalParameterPanel->GetContent()) parameters->SetGlobalInterpolationRatio(emotionList);
}

void PluginContent::VoiceHashCheckStarted() {
    const juce::WeakReference<PluginContent> self(this);
    juce::MessageManager::callAsync([self] {
        if (auto* content = self.get()) {
            content->loadingSpinner->setVisible(true);
            content->loadingSpinner->toFront(false);
            content->repaint();
        }
    });
}

void PluginContent::VoiceHashCheckCompleted(bool passed) {
    const juce::WeakReference<PluginContent> self(this);
    juce::MessageManager::callAsync([self, passed] {
        auto* content = self.get();
        if (content == nullptr) return;
        content->loadingSpinner->setVisible(false);
        if (passed) {
            Config::GetInstance().SetLastSelectedVoiceInfo(
                WithoutSpecialSymbols(content->GetSinger().GetVoiceInformation()));
        } else {
            // A load that refused the new voice's files (the track may have kept its old
            // voice), or the check of the loaded voice, which the track then dropped.
            Singer& singer = content->GetSinger();
            const VoiceLoadProblem& problem = singer.GetVoiceLoadProblem();
            const bool refused = problem.kind == VoiceLoadProblem::Kind::kFailedCheck;
            const juce::String failed = refused ? problem.piece : content->voiceBox->GetSelectedVoiceText();
            if (!refused || !singer.HasVoice()) {
                content->voiceBox->SetSelectedVoice({});
                content->globalParameterPanel->SetGlobalInterpolationRatio({});
            }
            if (failed.isEmpty())
                content->ShowNoVoiceLoaded();
            else
                content->ShowStatusMessage(
                    StatusBar::Kind::Failure,
                    TRANS("The files of '{voice}' failed their check. Please select another voice.")
                        .replace("{voice}", failed),
                    0);
        }
        content->repaint();
    });
}

void PluginContent::EmotionListChanged(juce::ValueTree emotionList) {
    globalParameterPanel->SetGlobalInterpolationRatio(emotionList);
}

void PluginContent::DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    if (FindListedVoice(speaker, voice) == nullptr || downloadManager.GetVoiceDownloadState(voice)) return;
    downloadManager.DownloadVoice(speaker, voice);
}

bool PluginContent::SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    if (speaker.kind != kSingingVoiceKind) return false;
    const VoiceInformation_V2* listed = FindListedVoice(speaker, voice);
    if (listed == nullptr) return false;
    if (!IsVoiceInstalled(*listed, speaker.kind)) {
        ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Not Selectable: ") + speaker.speakerName, 0);
        return false;
    }
    Singer& singer = GetSinger();
    const int language = singer.GetVoiceLanguage();
    std::vector<int64_t> languages = singer.GetVoiceLanguages();
    std::sort(languages.begin(), languages.end());
    const juce::ValueTree tree = CreateVoiceInformationTree(*listed, speaker.speakerName, speaker.languageName);
    if (!tree.isValid() || !singer.LoadVoice(tree)) {
        voiceBox->SetSelectedVoice({});
        const VoiceLoadProblem& problem = singer.GetVoiceLoadProblem();
        const juce::String text =
            problem.IsProblem()
                ? TRANS("Could not load '{name}': {reason}.").replace("{reason}", problem.Describe())
                : TRANS("Could not load '{name}'. Please select another voice.");
        ShowStatusMessage(StatusBar::Kind::Failure, text.replace("{name}", speaker.speakerName), 0);
        return false;
    }
    std::vector<int64_t> newLanguages = singer.GetVoiceLanguages();
    std::sort(newLanguages.begin(), newLanguages.end());
    if (singer.GetVoiceLanguage() == language && newLanguages == languages) return true;
    return singer.ReassignNoteLanguage();
}

bool PluginContent::GetVoiceDownloadState(const VoiceInformation_V2& voice) {
    return downloadManager.GetVoiceDownloadState(voice);
}

int PluginContent::GetAssetDownloadState(const VoiceInformation_V2& voice) {
    return downloadManager.GetAssetDownloadState(voice);
}

void PluginContent::DeleteVoice(const std::vector<VoiceInformation_V2>& voices) {
    DeleteInstalledVoices(voices, downloadManager.GetVoicesFolder(), GetLoadedVoiceFiles(),
                          [this](bool failed, const juce::String& text) {
                              ShowStatusMessage(failed ? StatusBar::Kind::Failure : StatusBar::Kind::Advice, text, 0);
                          });
    voiceBox->RefreshVoiceList();
}

juce::StringArray PluginContent::GetLoadedVoiceFiles() {
    juce::StringArray files;
    const juce::SharedResourcePointer<AllSelectedVoicesMap> selectedVoices;
    for (const auto& [track, path] : selectedVoices->GetAll()) files.add(path);
    return files;
}

void PluginContent::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
    SelectionPanels().SelectedMarksChanged(marks, indices);
}

void PluginContent::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) {
    SelectionPanels().SelectedNotesChanged(notes, indices);
}

void PluginContent::CheckRecommendedTempo(const juce::ValueTree& tempoMark) {
    if (voiceData.IsOutsideRecommendedTempo(tempoMark))
        ShowStatusMessage(StatusBar::Kind::Advice, MakeRecommendedTempoText(GetRecommendedTempo()), 0);
}
