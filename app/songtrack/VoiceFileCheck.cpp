/*
 * Checks a voice's files against their hashes on a background thread and reports to the owner on
 * the message thread. Start launches the checker, whose callbacks post messages carrying a weak
 * reference and a generation number, so news for a destroyed or superseded check is dropped.
 * WaitForVerdict lets another thread block on the result without waiting for the message thread.
 */
#include "app/songtrack/VoiceFileCheck.h"

#include <juce_events/juce_events.h>

#include "app/songtrack/VoiceHashChecker.h"

namespace cantelo {

VoiceFileCheck::VoiceFileCheck(Owner& ownerToTell) : owner(ownerToTell) {
    selfReference = this;
}

VoiceFileCheck::~VoiceFileCheck() {
    checker.reset();
}

void VoiceFileCheck::Start(const juce::File& voiceFile, const juce::File& libraryFile, const juce::String& voiceHash,
                           const juce::String& libraryHash) {
    // The old checker must be gone before passed and done are reset, or its late result could be
    // taken for the new one's.
    Cancel();
    // A block rendered before the check's thread got going would play the voice
    // unchecked, and one rendered once the late news arrived would fall silent in the
    // middle of the song.
    passed.store(false);
    done.reset();
    running.store(true);
    const int checkGeneration = generation.load();
    juce::WeakReference<VoiceFileCheck> weak = selfReference;
    auto started = [weak, checkGeneration] {
        juce::MessageManager::callAsync([weak, checkGeneration] {
            VoiceFileCheck* check = weak.get();
            if (check == nullptr) return;
            check->owner.RunCheckReport([check, checkGeneration] {
                if (check->generation == checkGeneration) check->owner.VoiceCheckStarted();
            });
        });
    };
    // Runs on the check's thread, which is stopped before the check goes.
    auto completed = [this, weak, checkGeneration](VoiceHashChecker::Outcome outcome) {
        // The verdict is stored before the signal, so a thread woken by it reads the finished
        // result.
        passed.store(outcome == VoiceHashChecker::Outcome::Matched);
        done.signal();
        juce::MessageManager::callAsync([weak, checkGeneration, outcome] {
            if (VoiceFileCheck* check = weak.get())
                check->owner.RunCheckReport(
                    [check, checkGeneration, outcome] { check->Completed(checkGeneration, static_cast<int>(outcome)); });
        });
    };
    const bool hasLibrary = libraryFile != juce::File();
    checker = std::make_unique<VoiceHashChecker>(voiceFile.getFullPathName(),
                                                 hasLibrary ? libraryFile.getFullPathName() : juce::String(),
                                                 voiceHash, libraryHash, hasLibrary, std::move(started),
                                                 std::move(completed));
    checker->startThread();
}

void VoiceFileCheck::Cancel() {
    checker.reset();
    // Reports already queued carry the old number and are ignored when they arrive.
    ++generation;
    running.store(false);
}

VoiceFileCheck::Wait VoiceFileCheck::WaitForVerdict(int timeoutMs) const {
    // With no check running there is nothing to wait for, and this counts as passed.
    if (!running.load()) return Wait::kPassed;
    if (!done.wait(timeoutMs)) return Wait::kTimedOut;
    return passed.load() ? Wait::kPassed : Wait::kFailed;
}

void VoiceFileCheck::Completed(int checkGeneration, int outcome) {
    if (checkGeneration != generation) return;
    const auto verdict = static_cast<VoiceHashChecker::Outcome>(outcome);
    // The mismatch is reported while running is still true, so until the owner has handled it
    // WaitForVerdict keeps answering kFailed.
    if (verdict == VoiceHashChecker::Outcome::Mismatched) owner.VoiceFilesMismatched();
    running.store(false);
    // A cancelled check ends without a completion report.
    if (verdict != VoiceHashChecker::Outcome::Cancelled)
        owner.VoiceCheckCompleted(verdict == VoiceHashChecker::Outcome::Matched);
}

}  // namespace cantelo
