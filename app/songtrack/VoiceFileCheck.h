#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace cantelo {

class VoiceHashChecker;

// The check, on a thread of its own, that a loaded voice's files are the ones its
// catalogue entry describes, and the way its verdict takes back to the track.
//
// Threads: Start and Cancel run on the message thread (or under the owner's lock). The
// check's thread sets the verdict WaitForVerdict reads, then posts its reports to the
// message thread, where each runs under the owner's lock. Every check has a generation
// number: a report of a check that Cancel or a newer Start replaced is dropped.
class VoiceFileCheck {
public:
    enum class Wait { kPassed, kFailed, kTimedOut };

    // What the check tells its track, on the message thread.
    class Owner {
    public:
        virtual ~Owner() = default;
        // Runs one report of the check under the owner's lock.
        virtual void RunCheckReport(const std::function<void()>& report) = 0;
        virtual void VoiceCheckStarted() = 0;
        // The files are not the voice's: the track drops the voice while the check still
        // counts as running.
        virtual void VoiceFilesMismatched() = 0;
        // The verdict of a check that was not cancelled, once it no longer counts as running.
        virtual void VoiceCheckCompleted(bool passed) = 0;
    };

    explicit VoiceFileCheck(Owner& owner);
    // Stops a running check's thread and waits for it.
    ~VoiceFileCheck();

    VoiceFileCheck(const VoiceFileCheck&) = delete;
    VoiceFileCheck& operator=(const VoiceFileCheck&) = delete;

    // The check counts as running from here, not from when its thread gets going. A voice
    // without a library file passes juce::File() for it.
    void Start(const juce::File& voiceFile, const juce::File& libraryFile, const juce::String& voiceHash,
               const juce::String& libraryHash);
    // Stops the running check; its reports still on their way are dropped.
    void Cancel();
    bool IsRunning() const { return running.load(); }
    // For renders that may wait: up to timeoutMs for the running check's verdict, which
    // the check's own thread gives, so the message thread may wait too. Passed when no
    // check runs.
    Wait WaitForVerdict(int timeoutMs) const;

private:
    void Completed(int checkGeneration, int outcome);

    Owner& owner;
    std::atomic<bool> running{false};
    // Set by the check's thread when it has a verdict; outlives the checker.
    juce::WaitableEvent done{true};
    std::atomic<bool> passed{false};
    std::atomic<int> generation{0};
    std::unique_ptr<VoiceHashChecker> checker;
    // Made on the message thread at construction, so the check's thread only copies it.
    juce::WeakReference<VoiceFileCheck> selfReference;

    JUCE_DECLARE_WEAK_REFERENCEABLE(VoiceFileCheck)
};

}  // namespace cantelo
