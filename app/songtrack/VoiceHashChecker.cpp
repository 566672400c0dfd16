/*
 * Compares a voice's files with their expected digests on a background thread. The thread calls
 * the started callback, runs the check and then hands its outcome to the completed callback, also
 * when it was stopped. Stopping is cooperative: the exit flag is read after each file's
 * comparison, not during one.
 */
#include "app/songtrack/VoiceHashChecker.h"

#include "app/songtrack/VerifiedDigestCache.h"

namespace cantelo {

VoiceHashChecker::VoiceHashChecker(juce::String voiceFileToCheck, juce::String libraryFileToCheck,
                                   juce::String expectedVoiceHash, juce::String expectedLibraryHash,
                                   bool voiceHasLibrary, std::function<void()> started,
                                   std::function<void(Outcome)> completed)
    : juce::Thread("VoiceHashChecker"),
      voiceFile(std::move(voiceFileToCheck)),
      libraryFile(std::move(libraryFileToCheck)),
      voiceHash(std::move(expectedVoiceHash)),
      libraryHash(std::move(expectedLibraryHash)),
      hasLibrary(voiceHasLibrary),
      onStarted(std::move(started)),
      onCompleted(std::move(completed)) {}

VoiceHashChecker::~VoiceHashChecker() {
    // Waits without a time limit, because run uses this object's members and callbacks until it
    // returns.
    stopThread(-1);
}

VoiceHashChecker::Outcome VoiceHashChecker::Check() {
    const bool voiceMatches = VerifiedDigestCache::Matches(juce::File(voiceFile), voiceHash);
    if (threadShouldExit()) return Outcome::Cancelled;
    juce::Thread::yield();
    // A voice file that differs settles the verdict, so the library is then not compared.
    const bool passed =
        voiceMatches && (!hasLibrary || VerifiedDigestCache::Matches(juce::File(libraryFile), libraryHash));
    if (threadShouldExit()) return Outcome::Cancelled;
    juce::Thread::yield();
    return passed ? Outcome::Matched : Outcome::Mismatched;
}

void VoiceHashChecker::run() {
    if (onStarted) onStarted();
    Outcome outcome = Outcome::Cancelled;
    try {
        outcome = Check();
    } catch (...) {
        // An exception gives no verdict on the files, so it counts as neither match nor mismatch.
        outcome = Outcome::Cancelled;
    }
    if (onCompleted) onCompleted(outcome);
}

}  // namespace cantelo
