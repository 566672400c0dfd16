/*
 * Shares loaded voices by key, so that tracks asking for the same key get one voice. The pool runs
 * the loader only for a key it does not hold, and the loader can be swapped because it is a stored
 * function that starts out as the engine's own load.
 */
#include "app/songtrack/NWNeuralVoiceResourcePool.h"

namespace cantelo {

namespace {

int LoadWithEngine(nwsinger2::NWNeuralVoice& voice, const std::string& path, const std::vector<std::string>& folders) {
    return voice.Load(path, folders);
}

}  // namespace

NWNeuralVoiceResourcePool::NWNeuralVoiceResourcePool() : loader(LoadWithEngine) {}

NWNeuralVoiceResourcePool::Result NWNeuralVoiceResourcePool::GetVoice(const juce::String& key,
                                                                      const std::string& voicePath,
                                                                      const std::vector<std::string>& folders) {
    const auto [voice, code] =
        voices.Get(key, [&](SharedVoice& holder) { return loader(holder.voice, voicePath, folders); });
    return {voice, code};
}

NWNeuralVoiceResourcePool::Result NWNeuralVoiceResourcePool::AcquireVoice(const juce::String& key,
                                                                          const std::string& voicePath,
                                                                          const std::vector<std::string>& folders) {
    Result result = GetVoice(key, voicePath, folders);
    // The result already holds a reference, so the voice just fetched outlives the purge.
    PurgeUnused();
    return result;
}

void NWNeuralVoiceResourcePool::PurgeUnused() {
    voices.PurgeUnused();
}

bool NWNeuralVoiceResourcePool::Contains(const juce::String& key) const {
    return voices.Contains(key);
}

size_t NWNeuralVoiceResourcePool::GetSize() const {
    return voices.GetSize();
}

void NWNeuralVoiceResourcePool::SetLoader(Loader newLoader) {
    const juce::ScopedLock scopedLock(voices.GetLock());
    // An empty loader brings the engine's own load back. Voices already in the pool stay as they
    // were loaded.
    loader = newLoader ? std::move(newLoader) : Loader(LoadWithEngine);
}

}  // namespace cantelo
