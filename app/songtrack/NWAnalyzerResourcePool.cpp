#include "app/songtrack/NWAnalyzerResourcePool.h"

#include "app/songtrack/UserDictionaryData.h"

NWAnalyzerResourcePool::~NWAnalyzerResourcePool() {
    const juce::ScopedLock scopedLock(lock);
    analyzers.clear();
}

NWAnalyzerResourcePool::Result NWAnalyzerResourcePool::GetAnalyzer(const juce::String& key,
                                                                   const juce::String& dictionaryFolder) {
    const juce::ScopedLock scopedLock(lock);
    if (const auto found = analyzers.find(key); found != analyzers.end()) return {found->second, 0};

    const UserDictionaryData dictionaries = LoadDictionaries(dictionaryFolder);
    SharedAnalyzer::Ptr holder = new SharedAnalyzer();
    const int code = holder->analyzer.Initialize(key.toStdString(), dictionaries.Blocks(), nullptr, 0);
    if (code != 0) return {nullptr, code};
    analyzers.emplace(key, holder);
    return {holder, 0};
}

NWAnalyzerResourcePool::Result NWAnalyzerResourcePool::AcquireAnalyzer(const juce::String& key,
                                                                       const juce::String& dictionaryFolder) {
    Result result = GetAnalyzer(key, dictionaryFolder);
    PurgeUnused();
    return result;
}

void NWAnalyzerResourcePool::PurgeUnused() {
    const juce::ScopedLock scopedLock(lock);
    for (auto entry = analyzers.begin(); entry != analyzers.end();)
        entry = entry->second->getReferenceCount() <= 1 ? analyzers.erase(entry) : std::next(entry);
}

bool NWAnalyzerResourcePool::Contains(const juce::String& key) const {
    const juce::ScopedLock scopedLock(lock);
    return analyzers.count(key) != 0;
}

size_t NWAnalyzerResourcePool::GetSize() const {
    const juce::ScopedLock scopedLock(lock);
    return analyzers.size();
}
