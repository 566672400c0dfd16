// A song track header's voice box and the voice operations it asks of the header:
// choosing a voice loads it into the track, downloads go to the download manager, and
// deleting removes installed voice folders that no track uses.
#include "app/editorbase/StatusBar.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/trackview/TrackInfoPanel.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voicelibrary/VoiceDeletion.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerSelectionBox.h"

namespace cantelo {

namespace {

constexpr float kVoiceBoxFontHeight = 16.0f;

}  // namespace

// Without complete voice sources there is no box, which is why the other methods test voiceBox for
// null. boxVoice remembers the voice the box was last given, so that a refresh can tell whether
// the track's voice has changed.
void TrackInfoPanel::CreateVoiceBox() {
    if (!voiceSources.IsComplete()) return;
    boxVoice = FindVoiceInformation(*voiceSources.catalogue, trackControl.GetVoiceInformation(index));
    voiceBox = std::make_unique<SpeakerSelectionBox>(*this, voiceSources.catalogue->speakers, boxVoice,
                                                     juce::Font("Arial", kVoiceBoxFontHeight, juce::Font::plain));
    addAndMakeVisible(*voiceBox);
    // A press on the box also selects the track; the box opens its list itself.
    voiceBox->addMouseListener(this, true);
}

void TrackInfoPanel::RefreshVoiceBox() {
    // The box is made only after IsComplete has passed, so this test also covers the use of the
    // catalogue below.
    if (voiceBox == nullptr) return;
    voiceBox->SetSpeakers(voiceSources.catalogue->speakers);
    const std::optional<VoiceInformation_V2> current =
        FindVoiceInformation(*voiceSources.catalogue, trackControl.GetVoiceInformation(index));
    // The selection is set only when the track's voice differs from the remembered one; the
    // speakers are replaced first, so the box looks at the new list when it gets the voice.
    if (current != boxVoice) {
        boxVoice = current;
        voiceBox->SetSelectedVoice(current);
    }
    voiceBox->RefreshVoiceList();
}

// The container is looked up on each call, so a header that is not inside a StatusBarContainer
// drops the message silently.
void TrackInfoPanel::ShowStatus(StatusBar::Kind kind, const juce::String& text) {
    if (auto* container = findParentComponentOfClass<StatusBarContainer>()) container->ShowStatusMessage(kind, text, 0);
}

// Returns true only once the track has loaded the voice. A wrong kind or an unlisted voice is
// refused silently, a voice that is not installed with a message; in these cases the box's
// selection and boxVoice stay as they were.
bool TrackInfoPanel::SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    if (speaker.kind != kSingingVoiceKind) return false;
    const VoiceInformation_V2* listed = FindListedVoice(speaker, voice);
    if (listed == nullptr) return false;
    if (!IsVoiceInstalled(*listed, speaker.kind)) {
        ShowStatus(StatusBar::Kind::Failure, TRANS("Not Selectable: ") + speaker.speakerName);
        return false;
    }
    const juce::ValueTree tree = CreateVoiceInformationTree(*listed, speaker.speakerName, speaker.languageName);
    if (!tree.isValid() || !trackControl.LoadVoice(index, tree)) {
        // A failed load empties both the box and boxVoice. If the track still reports a voice, the
        // next RefreshVoiceBox sees a difference and shows it again.
        boxVoice.reset();
        if (voiceBox != nullptr) voiceBox->SetSelectedVoice({});
        ShowStatus(
            StatusBar::Kind::Failure,
            TRANS("Could not load '{name}'. Please select another voice.").replace("{name}", speaker.speakerName));
        return false;
    }
    // Remembers the listed entry, not the argument, so RefreshVoiceBox does not set the selection
    // again while the track reports this same voice.
    boxVoice = *listed;
    return true;
}

// Does nothing without a download manager, for a voice the speaker does not list, or while the
// manager already reports a download state of true, so repeated requests do not start a second
// download.
void TrackInfoPanel::DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    if (voiceSources.downloads == nullptr || FindListedVoice(speaker, voice) == nullptr) return;
    if (voiceSources.downloads->GetVoiceDownloadState(voice)) return;
    voiceSources.downloads->DownloadVoice(speaker, voice);
}

bool TrackInfoPanel::GetVoiceDownloadState(const VoiceInformation_V2& voice) {
    return voiceSources.downloads != nullptr && voiceSources.downloads->GetVoiceDownloadState(voice);
}

// Without a download manager the state is 0, just as GetVoiceDownloadState answers false.
int TrackInfoPanel::GetAssetDownloadState(const VoiceInformation_V2& voice) {
    return voiceSources.downloads != nullptr ? voiceSources.downloads->GetAssetDownloadState(voice) : 0;
}

void TrackInfoPanel::DeleteVoice(const std::vector<VoiceInformation_V2>& voices) {
    const juce::File voicesFolder =
        voiceSources.downloads != nullptr ? voiceSources.downloads->GetVoicesFolder() : juce::File();
    // The files loaded in tracks are collected at the moment of the call and handed over with the
    // voices. Without a download manager the folder is an empty juce::File.
    DeleteInstalledVoices(voices, voicesFolder, GetLoadedVoiceFiles(), [this](bool failed, const juce::String& text) {
        ShowStatus(failed ? StatusBar::Kind::Failure : StatusBar::Kind::Advice, text);
    });
    if (voiceBox != nullptr) voiceBox->RefreshVoiceList();
}

// Keeps the paths and drops the track numbers; a path that occurs for two tracks is listed twice.
juce::StringArray TrackInfoPanel::GetLoadedVoiceFiles() {
    juce::StringArray files;
    for (const auto& [track, path] : trackControl.GetSelectedVoices(index)) files.add(path);
    return files;
}

}  // namespace cantelo
