#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace cantelo {

// Checks on a thread of its own that a voice's files are the ones its catalogue
// entry describes, and reports the verdict through its callbacks (on that thread).
class VoiceHashChecker : public juce::Thread {
public:
    enum class Outcome { Cancelled = 0, Matched = 1, Mismatched = 2 };

    VoiceHashChecker(juce::String voiceFile, juce::String libraryFile, juce::String voiceHash,
                     juce::String libraryHash, bool hasLibrary, std::function<void()> onStarted,
                     std::function<void(Outcome)> onCompleted);
    // Stops the check and waits for it.
    ~VoiceHashChecker() override;

    void run() override;

private:
    Outcome Check();

    const juce::String voiceFile;
    const juce::String libraryFile;
    const juce::String voiceHash;
    const juce::String libraryHash;
    const bool hasLibrary;
    const std::function<void()> onStarted;
    const std::function<void(Outcome)> onCompleted;
};

}  // namespace cantelo
