#include "app/songtrack/NWNeuralVoiceResourcePool.h"

namespace {

int LoadWithEngine(nwsinger2::NWNeuralVoice& voice, const std::string& path, const std::vector<std::string>& folders) {
    return voice.Load(path, folders);
}

}  // namespace

NWNeuralVoiceResourcePool::NWNeuralVoiceResourcePool() : loader(LoadWithEngine) {}

NWNeuralVoiceResourcePool::~NWNeuralVoiceResourcePool() {
    const juce::ScopedLock scopedLock(lock);
    voices.clear();
}

NWNeuralVoiceResourcePool::Result NWNeuralVoiceResourcePool::GetVoice(const juce::String& key,
                                                                      const std::string& voicePath,
                                                                      const std::vector<std::string>& folders) {
    const juce::ScopedLock scopedLock(lock);
    if (const auto found = voices.find(key); found != voices.end()) return {found->second, 0};

    SharedVoice::Ptr holder = new SharedVoice();
    const int code = loader(holder->voice, voicePath, folders);
    if (code != 0) return {nullptr, code};
    voices.emplace(key, holder);
    return {holder, 0};
}

NWNeuralVoiceResourcePool::Result NWNeuralVoiceResourcePool::AcquireVoice(const juce::String& key,
                                                                          const std::string& voicePath,
                                                                          const std::vector<std::string>& folders) {
    Result result = GetVoice(key, voicePath, folders);
    PurgeUnused();
    return result;
}

void NWNeuralVoiceResourcePool::PurgeUnused() {
    const juce::ScopedLock scopedLock(lock);
    for (auto entry = voices.begin(); entry != voices.end();)
        entry = entry->second->getReferenceCount() <= 1 ? voices.erase(entry) : std::next(entry);
}

bool NWNeuralVoiceResourcePool::Contains(const juce::String& key) const {
    const juce::ScopedLock scopedLock(lock);
    return voices.count(key) != 0;
}

size_t NWNeuralVoiceResourcePool::GetSize() const {
    const juce::ScopedLock scopedLock(lock);
    return voices.size();
}

void NWNeuralVoiceResourcePool::SetLoader(Loader newLoader) {
    const juce::ScopedLock scopedLock(lock);
    loader = newLoader ? std::move(newLoader) : Loader(LoadWithEngine);
}
