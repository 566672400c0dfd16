// The content's voice: the voice's ranges and expressions in the panels, the voice
// check's notices, and what the voice box asks, which PluginVoiceChoice carries out.
#include "app/common/Config.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginVoiceChoice.h"
#include "app/singer/Singer.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

// Looks the voice up in a temporary catalogue made from a copy of the speakers. A voice that is
// not found leaves the panels as they are. Otherwise voiceData is applied for each speaker that
// lists it, so with two such speakers the later one is applied last.
void PluginContent::ApplyVoiceData(const juce::ValueTree& voiceInformation) {
    VoiceCatalogue catalogue;
    catalogue.speakers = speakers;
    const std::optional<VoiceInformation_V2> found = FindVoiceInformation(catalogue, voiceInformation);
    if (!found) return;
    for (const auto& speaker : speakers) {
        if (const VoiceInformation_V2* listed = FindListedVoice(speaker, *found))
            voiceData.Apply(*mainPanel, speaker, *listed);
    }
}

void PluginContent::LoadingSpinnerShown() {
    // false brings the spinner forward without taking the keyboard focus.
    loadingSpinner->toFront(false);
}

void PluginContent::VoiceHashCheckCompleted(bool passed) {
    // The work is put on the message thread, where the components may be touched. The content can
    // be deleted before it runs, which the weak reference then shows as null.
    const juce::WeakReference<PluginContent> self(this);
    juce::MessageManager::callAsync([self, passed] {
        auto* content = self.get();
        if (content == nullptr) return;
        content->loadingSpinner->setVisible(false);
        if (passed) {
            // Stored after a passed check alone, so a voice that failed is not remembered as the
            // last one selected.
            Config::GetInstance().SetLastSelectedVoiceInfo(
                WithoutSpecialSymbols(content->GetSinger().GetVoiceInformation()));
        } else {
            // A load that refused the new voice's files (the track may have kept its old
            // voice), or the check of the loaded voice, which the track then dropped.
            Singer& singer = content->GetSinger();
            const VoiceLoadProblem& problem = singer.GetVoiceLoadProblem();
            const bool refused = problem.kind == VoiceLoadProblem::Kind::kFailedCheck;
            // Copied before the selection is cleared below, which would otherwise take the name
            // from the box. A refused load names the piece from the problem, since the box may
            // show another voice.
            const juce::String failed = refused ? problem.piece : content->voiceBox->GetSelectedVoiceText();
            // With a refused load and a voice still in the track, the box and the interpolation
            // ratio stay as they are. In the other cases no usable voice is left, and both are
            // reset.
            if (!refused || !singer.HasVoice()) {
                content->voiceBox->SetSelectedVoice({});
                content->globalParameterPanel->SetGlobalInterpolationRatio({});
            }
            // Without a name the message about failed files would have an empty '{voice}', so the
            // general notice is shown.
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

void PluginContent::DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    voiceChoice->DownloadVoice(speaker, voice);
}

// The answer is voiceChoice's; this method changes no panel itself.
bool PluginContent::SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    return voiceChoice->SelectVoice(speaker, voice);
}

bool PluginContent::GetVoiceDownloadState(const VoiceInformation_V2& voice) {
    return voiceChoice->GetVoiceDownloadState(voice);
}

int PluginContent::GetAssetDownloadState(const VoiceInformation_V2& voice) {
    return voiceChoice->GetAssetDownloadState(voice);
}

void PluginContent::DeleteVoice(const std::vector<VoiceInformation_V2>& voices) {
    voiceChoice->DeleteVoice(voices);
}

juce::StringArray PluginContent::GetLoadedVoiceFiles() {
    return voiceChoice->GetLoadedVoiceFiles();
}

}  // namespace cantelo
