#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

#include "app/songtrack/SharedEngineObjects.h"
#include "app/songtrack/SharedObjectPool.h"

namespace cantelo {

// The process's loaded voices by the voice file's path relative to the voices folder.
// Reached through juce::SharedResourcePointer; every song track holds it.
class NWNeuralVoiceResourcePool {
public:
    struct Result {
        SharedVoice::Ptr voice;  // null on failure
        int code = 0;            // the engine's code of a failed load
    };
    // Loads a voice file into the voice; the engine's result code.
    using Loader = std::function<int(nwsinger2::NWNeuralVoice& voice, const std::string& path,
                                     const std::vector<std::string>& folders)>;

    NWNeuralVoiceResourcePool();

    Result GetVoice(const juce::String& key, const std::string& voicePath, const std::vector<std::string>& folders);
    // GetVoice, then PurgeUnused.
    Result AcquireVoice(const juce::String& key, const std::string& voicePath, const std::vector<std::string>& folders);
    void PurgeUnused();

    bool Contains(const juce::String& key) const;
    size_t GetSize() const;

    // Replaces how voices are loaded (the engine's own load by default); for tests
    // that run song tracks on a stand-in engine.
    void SetLoader(Loader newLoader);

private:
    SharedObjectPool<SharedVoice> voices;
    // Read and replaced under the pool's lock.
    Loader loader;
};

}  // namespace cantelo
