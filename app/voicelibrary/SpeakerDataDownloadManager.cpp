/*
 * Follows requested voices and pictures until they end and tells the listeners. Each request goes
 * on a pending list and to the downloader; on a change message, entries the downloader no longer
 * counts as queued have ended. Each round completes at most one voice and one picture, and asks
 * for another round while ended entries remain. Whether a voice succeeded is worked out from the
 * recorded failures and the files on disk.
 */
#include "app/voicelibrary/SpeakerDataDownloadManager.h"

#include <algorithm>

#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

SpeakerDataDownloadManager::SpeakerDataDownloadManager(FermataApiClient& client, const juce::File& folder)
    : downloader(std::make_unique<SpeakerAssetDownloader>(client)), voicesFolder(folder) {
    // After the downloader's own registration: on one message the next transfer has
    // started before the completions are looked at.
    downloader->addChangeListener(this);
}

SpeakerDataDownloadManager::~SpeakerDataDownloadManager() {
    // No completion round may run once the downloader is gone, so the pending update and the
    // registration are removed before it.
    cancelPendingUpdate();
    downloader->removeChangeListener(this);
    downloader.reset();
}

void SpeakerDataDownloadManager::AddListener(Listener* listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void SpeakerDataDownloadManager::RemoveListener(Listener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// A listener removed by an earlier one during the call is not called.
void SpeakerDataDownloadManager::CallListeners(const std::function<void(Listener&)>& call) {
    // Listeners may add or remove others during the call, which would upset a loop over the list
    // itself. One added meanwhile is first called the next time.
    const std::vector<Listener*> called = listeners;
    for (Listener* listener : called)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) call(*listener);
}

void SpeakerDataDownloadManager::DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    const auto found = std::find(speaker.voices.begin(), speaker.voices.end(), voice);
    if (found == speaker.voices.end()) return;
    // A voice still on its way is not listed twice, so its end is told once.
    if (GetVoiceDownloadState(*found)) return;
    // Listed as not queued until Download has answered. The change message Download sends is
    // delivered later, so no completion can come in between and back() is still this entry. A
    // refused request keeps false and ends as a failure on that message.
    pendingVoices.push_back({*found, speaker.speakerName, false});
    const bool queued = downloader->Download(*found, voicesFolder);
    pendingVoices.back().allQueued = queued;
}

bool SpeakerDataDownloadManager::GetVoiceDownloadState(const VoiceInformation_V2& voice) const {
    return downloader->GetVoiceDownloadState(voice, voicesFolder);
}

int SpeakerDataDownloadManager::GetAssetDownloadState(const VoiceInformation_V2& voice) const {
    return downloader->GetAssetDownloadState(voice, voicesFolder);
}

void SpeakerDataDownloadManager::DownloadSpeakerImages(const std::vector<SpeakerInformation_V2>& speakers) {
    for (const auto& speaker : speakers) {
        if (speaker.kind != 1) continue;
        const juce::File pictureFolder = SpeakerPictureFolder(speaker, voicesFolder);
        const juce::String name = PictureFileName(speaker.imageUrl);
        if (pictureFolder == juce::File() || name.isEmpty()) continue;
        if (!pictureFolder.getChildFile(name).existsAsFile()) DownloadSpeakerImage(speaker.imageUrl, speaker);
    }
}

void SpeakerDataDownloadManager::DownloadSpeakerImage(const juce::String& address,
                                                      const SpeakerInformation_V2& speaker) {
    if (downloader->GetSpeakerImageState(speaker, voicesFolder)) return;
    pictureJobs.push_back(speaker);
    downloader->DownloadSpeakerImage(address, speaker, voicesFolder);
}

// A file on disk is not proof enough: after a failed new download the older one may still lie
// there, so the recorded failure is asked for as well. With a library, both files must pass.
bool SpeakerDataDownloadManager::WasInstalled(const VoiceDownloadEntry& entry) const {
    if (!entry.allQueued) return false;
    const juce::File folder = GetVoiceInstallFolder(entry.voice, voicesFolder);
    juce::StringArray names{entry.voice.voiceFileName};
    if (entry.voice.libraryFileName.isNotEmpty()) names.add(entry.voice.libraryFileName);
    for (const auto& name : names)
        if (downloader->HasFailed(folder.getChildFile(name + ".tmp")) || !folder.getChildFile(name).existsAsFile())
            return false;
    return true;
}

void SpeakerDataDownloadManager::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source != downloader.get()) return;
    handleAsyncUpdate();
}

// Change messages sent close together arrive as one: jobs that ended meanwhile
// complete on messages of the manager's own.
void SpeakerDataDownloadManager::handleAsyncUpdate() {
    CompleteOneVoice();
    CompleteOnePicture();
    // If three voices ended behind one change message, the first completes now and the others on
    // two further updates.
    if (HasEndedJobs()) triggerAsyncUpdate();
}

// Entries still queued do not count, so updates stop when nothing has ended; the downloader's next
// change message starts them again.
bool SpeakerDataDownloadManager::HasEndedJobs() const {
    for (const auto& entry : pendingVoices)
        if (!GetVoiceDownloadState(entry.voice)) return true;
    for (const auto& job : pictureJobs)
        if (!downloader->GetSpeakerImageState(job, voicesFolder)) return true;
    return false;
}

// One completion per message: a second voice that ended meanwhile completes on the next.
void SpeakerDataDownloadManager::CompleteOneVoice() {
    for (auto entry = pendingVoices.begin(); entry != pendingVoices.end(); ++entry) {
        if (GetVoiceDownloadState(entry->voice)) continue;
        // Copied and erased before the listeners run: one of them may call DownloadVoice, which
        // changes this list and would leave the iterator unusable. A voice requested again there
        // gets an entry of its own.
        const VoiceDownloadEntry done = *entry;
        pendingVoices.erase(entry);
        // Set before the listeners are called, so it already names this voice when they run:
        // speaker "Alto" with version "3" gives "Alto 3".
        lastDownloadedVoiceLabel = done.speakerName + " " + done.voice.version;
        if (WasInstalled(done))
            CallListeners([&](Listener& l) { l.VoiceDownloaded(done.voice.voiceFileName, done.voice.version); });
        else
            CallListeners([&](Listener& l) { l.VoiceDownloadFailed(done.voice.voiceFileName, done.voice.version); });
        return;
    }
}

void SpeakerDataDownloadManager::CompleteOnePicture() {
    for (auto job = pictureJobs.begin(); job != pictureJobs.end(); ++job) {
        if (downloader->GetSpeakerImageState(*job, voicesFolder)) continue;
        // Erased before the call for the same reason as a voice; the loop ends at once, since the
        // iterator is no longer valid.
        pictureJobs.erase(job);
        CallListeners([](Listener& l) { l.SpeakerImageDownloaded(); });
        return;
    }
}

}  // namespace cantelo
