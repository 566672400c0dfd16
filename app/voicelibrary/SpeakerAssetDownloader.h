#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/webservice/BackgroundRequests.h"

namespace cantelo {

class FermataApiClient;

// One file to fetch: written to a ".tmp" target beside its final name, and given that
// name only once verified (status 200, the announced size, and the digests when they
// are expected).
struct DownloadJob {
    juce::URL source;
    juce::File target;        // name ends in ".tmp"
    juce::String expectedMd5;  // hexadecimal; empty: nothing to check (pictures)
    bool needsDigest = false;  // voice and library files: a missing digest never matches
    juce::String expectedSha256;  // hexadecimal; checked as well when given
};

// Asks the web service for voice-data addresses and feeds a queue of transfers that
// runs one at a time. All calls but the transfers' own come from the message thread,
// which never waits for the network: the addresses are asked for, and each transfer is
// connected, on threads of their own. A change message tells the listeners when a
// transfer has ended.
class SpeakerAssetDownloader : public juce::ChangeBroadcaster, public juce::ChangeListener {
public:
    explicit SpeakerAssetDownloader(FermataApiClient& client);
    ~SpeakerAssetDownloader() override;

    // Asks for the voice's addresses off the message thread and then queues its files
    // (voice file, then library); until then they count as queued. False when a name is
    // unsafe; a file whose address could not be had counts as failed once the answer is
    // in (what was queued still runs). Sends a change message either way, and again
    // when the addresses are in.
    bool Download(const VoiceInformation_V2& voice, const juce::File& folder);
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice, const juce::File& folder) const;
    int GetAssetDownloadState(const VoiceInformation_V2& voice, const juce::File& folder) const;
    bool GetSpeakerImageState(const SpeakerInformation_V2& speaker, const juce::File& folder) const;
    void DownloadSpeakerImage(const juce::String& address, const SpeakerInformation_V2& speaker,
                              const juce::File& folder);
    bool HasFailed(const juce::File& target) const;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The transfer queue, shared with the transfers' threads.
    class State : public juce::URL::DownloadTaskListener, public std::enable_shared_from_this<State> {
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
        // Targets whose addresses are being asked for count as queued until AddressesIn,
        // which queues the jobs that have one and counts the others as failed. Answers
        // are taken in the order they were asked for (by the returned ticket), whichever
        // came first.
        int AddressesAsked(const juce::Array<juce::File>& targets);
        void AddressesIn(int ticket, const juce::Array<juce::File>& targets, const std::vector<DownloadJob>& jobs);
        void ClearOwner();

        void finished(juce::URL::DownloadTask* task, bool success) override;
        void progress(juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64 totalLength) override;

    private:
        // On the message thread, once the job's transfer has connected on its own thread.
        void Started(const DownloadJob& job, std::unique_ptr<juce::URL::DownloadTask> task);
        void RecordFailure(const juce::File& target);
        bool Verify(juce::URL::DownloadTask& task, bool success, const DownloadJob& job) const;

        mutable juce::CriticalSection lock;
        SpeakerAssetDownloader* owner;
        std::deque<DownloadJob> queue;  // new jobs at the front, the next taken from the back
        juce::StringArray failed;
        juce::Array<juce::File> asked;
        struct Answer {
            juce::Array<juce::File> targets;
            std::vector<DownloadJob> jobs;
        };
        std::map<int, Answer> answersWaiting;  // by ticket, message thread only
        int ticketsIssued = 0;
        int ticketsTaken = 0;
        std::unique_ptr<juce::URL::DownloadTask> runningTask;
        DownloadJob runningJob;
        bool running = false;
        std::atomic<bool> closing{false};
        std::atomic<juce::int64> received{0};
        std::atomic<juce::int64> total{-1};
        BackgroundRequests connections;  // used on the message thread only
    };

private:
    FermataApiClient& client;
    std::shared_ptr<State> state;
    BackgroundRequests addressRequests;
};

// The file a picture address names (its last path segment, without query or anchor);
// empty when that is no plain file name.
juce::String PictureFileName(const juce::String& imageUrl);
// The folder a speaker's picture lies in: the voices folder / stem of its last voice's
// file name; juce::File() without voices or with an unsafe name.
juce::File SpeakerPictureFolder(const SpeakerInformation_V2& speaker, const juce::File& voicesFolder);

}  // namespace cantelo
