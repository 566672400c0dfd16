#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

class FermataApiClient;

// One file to fetch: written to a ".tmp" target beside its final name, and given that
// name only once verified (status 200, the announced size, and the digest when one is
// expected).
struct DownloadJob {
    juce::URL source;
    juce::File target;        // name ends in ".tmp"
    juce::String expectedMd5;  // hexadecimal; empty: nothing to check (pictures)
    bool needsDigest = false;  // voice and library files: a missing digest never matches
};

// Asks the web service for voice-data addresses and feeds a queue of transfers that
// runs one at a time. All calls but the transfers' own come from the message thread;
// a change message tells the listeners when a transfer has ended.
class SpeakerAssetDownloader : public juce::ChangeBroadcaster, public juce::ChangeListener {
public:
    explicit SpeakerAssetDownloader(FermataApiClient& client);
    ~SpeakerAssetDownloader() override;

    // Requests the voice's addresses and queues its files (voice file, then library);
    // false when a name is unsafe or an address could not be had (what was queued
    // still runs). Sends a change message either way.
    bool Download(const VoiceInformation_V2& voice, const juce::File& folder);
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice, const juce::File& folder) const;
    int GetAssetDownloadState(const VoiceInformation_V2& voice, const juce::File& folder) const;
    bool GetSpeakerImageState(const SpeakerInformation_V2& speaker, const juce::File& folder) const;
    void DownloadSpeakerImage(const juce::String& address, const SpeakerInformation_V2& speaker,
                              const juce::File& folder);
    bool HasFailed(const juce::File& target) const;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The transfer queue, shared with the transfers' threads.
    class State : public juce::URL::DownloadTaskListener {
    public:
        explicit State(SpeakerAssetDownloader* owner);
        ~State() override;

        // Jobs run first in, first out; starts the next one when none runs.
        void Enqueue(const std::vector<DownloadJob>& jobs);
        void StartNext();
        bool IsQueued(const juce::Array<juce::File>& targets) const;
        int GetProgress(const juce::File& target) const;
        bool HasFailed(const juce::File& target) const;
        // A target requested anew is no longer counted as failed.
        void ForgetFailure(const juce::File& target);
        void ClearOwner();

        void finished(juce::URL::DownloadTask* task, bool success) override;
        void progress(juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64 totalLength) override;

    private:
        void RecordFailure(const juce::File& target);
        bool Verify(juce::URL::DownloadTask& task, bool success, const DownloadJob& job) const;

        mutable juce::CriticalSection lock;
        SpeakerAssetDownloader* owner;
        std::deque<DownloadJob> queue;  // new jobs at the front, the next taken from the back
        juce::StringArray failed;
        std::unique_ptr<juce::URL::DownloadTask> runningTask;
        DownloadJob runningJob;
        bool running = false;
        std::atomic<bool> closing{false};
        std::atomic<juce::int64> received{0};
        std::atomic<juce::int64> total{-1};
    };

private:
    // Asks for the file's address and queues its transfer into the folder; false
    // without an address.
    bool QueueFile(const juce::String& piece, const juce::String& name, const juce::String& version,
                   const juce::String& md5, const juce::File& folder);

    FermataApiClient& client;
    std::shared_ptr<State> state;
};

// The file a picture address names (its last path segment, without query or anchor);
// empty when that is no plain file name.
juce::String PictureFileName(const juce::String& imageUrl);
// The folder a speaker's picture lies in: the voices folder / stem of its last voice's
// file name; juce::File() without voices or with an unsafe name.
juce::File SpeakerPictureFolder(const SpeakerInformation_V2& speaker, const juce::File& voicesFolder);
