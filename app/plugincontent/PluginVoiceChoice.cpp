/*
 * Handles the voice list's requests to download, select and delete voices. Selecting looks the
 * voice up in the current list, checks that it is installed and loads it into the Singer, then
 * reassigns the notes' language if the new voice's languages differ. Downloads and their states
 * are left to the shared manager, and deletion is told which voice files are loaded. Refusals and
 * results appear in the content's status line.
 */
#include "app/plugincontent/PluginVoiceChoice.h"

#include <algorithm>

#include "app/document/AllSelectedVoicesMap.h"
#include "app/editorbase/StatusBar.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voicelibrary/VoiceDeletion.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerSelectionBox.h"

namespace cantelo {

PluginVoiceChoice::PluginVoiceChoice(PluginContent& owner, SpeakerDataDownloadManager& downloads)
    : content(owner), downloadManager(downloads) {}

void PluginVoiceChoice::DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    // A voice no longer listed, or one already downloading, is passed over silently.
    if (FindListedVoice(speaker, voice) == nullptr || downloadManager.GetVoiceDownloadState(voice)) return;
    downloadManager.DownloadVoice(speaker, voice);
}

// True means that the voice is loaded and any language change went through. A wrong kind or an
// unlisted voice gives false without a message.
bool PluginVoiceChoice::SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    if (speaker.kind != kSingingVoiceKind) return false;
    const VoiceInformation_V2* listed = FindListedVoice(speaker, voice);
    if (listed == nullptr) return false;
    if (!IsVoiceInstalled(*listed, speaker.kind)) {
        content.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Not Selectable: ") + speaker.speakerName, 0);
        return false;
    }
    Singer& singer = content.GetSinger();
    // The languages must be noted before LoadVoice, which changes what the Singer reports.
    const int language = singer.GetVoiceLanguage();
    std::vector<int64_t> languages = singer.GetVoiceLanguages();
    // Both lists are sorted so that only their contents count: {2, 1} and {1, 2} compare as equal.
    std::sort(languages.begin(), languages.end());
    const juce::ValueTree tree = CreateVoiceInformationTree(*listed, speaker.speakerName, speaker.languageName);
    if (!tree.isValid() || !singer.LoadVoice(tree)) {
        // Clears the box's selection, so that it does not go on showing a voice that failed to
        // load.
        content.GetVoiceBox().SetSelectedVoice({});
        const VoiceLoadProblem& problem = singer.GetVoiceLoadProblem();
        const juce::String text =
            problem.IsProblem() ? TRANS("Could not load '{name}': {reason}.").replace("{reason}", problem.Describe())
                                : TRANS("Could not load '{name}'. Please select another voice.");
        content.ShowStatusMessage(StatusBar::Kind::Failure, text.replace("{name}", speaker.speakerName), 0);
        return false;
    }
    std::vector<int64_t> newLanguages = singer.GetVoiceLanguages();
    std::sort(newLanguages.begin(), newLanguages.end());
    // With the same language and the same set of languages the notes can stay as they are;
    // otherwise the outcome of reassigning them is the result.
    if (singer.GetVoiceLanguage() == language && newLanguages == languages) return true;
    return singer.ReassignNoteLanguage();
}

bool PluginVoiceChoice::GetVoiceDownloadState(const VoiceInformation_V2& voice) {
    return downloadManager.GetVoiceDownloadState(voice);
}

int PluginVoiceChoice::GetAssetDownloadState(const VoiceInformation_V2& voice) {
    return downloadManager.GetAssetDownloadState(voice);
}

void PluginVoiceChoice::DeleteVoice(const std::vector<VoiceInformation_V2>& voices) {
    DeleteInstalledVoices(voices, downloadManager.GetVoicesFolder(), GetLoadedVoiceFiles(),
                          [this](bool failed, const juce::String& text) {
                              content.ShowStatusMessage(failed ? StatusBar::Kind::Failure : StatusBar::Kind::Advice,
                                                        text, 0);
                          });
    // The list is refreshed whatever the outcome, since some of several voices may have been
    // deleted before a failure.
    content.GetVoiceBox().RefreshVoiceList();
}

// The map is one object shared by its holders across the process, so the files can include voices
// selected in other open editors.
juce::StringArray PluginVoiceChoice::GetLoadedVoiceFiles() {
    juce::StringArray files;
    const juce::SharedResourcePointer<AllSelectedVoicesMap> selectedVoices;
    for (const auto& [track, path] : selectedVoices->GetAll()) files.add(path);
    return files;
}

}  // namespace cantelo
