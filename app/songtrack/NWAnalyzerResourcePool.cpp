/*
 * Shares initialised lyric analysers by key, building one only when the pool has none for the key
 * asked for.
 */
#include "app/songtrack/NWAnalyzerResourcePool.h"

#include "app/lyrics/UserDictionaryData.h"

namespace cantelo {

NWAnalyzerResourcePool::Result NWAnalyzerResourcePool::GetAnalyzer(const juce::String& key,
                                                                   const juce::String& dictionaryFolder) {
    const auto [analyzer, code] = analyzers.Get(key, [&](SharedAnalyzer& holder) {
        // Read only for a new analyser: one already held keeps the dictionaries it was initialised
        // with, whatever folder is passed.
        const UserDictionaryData dictionaries = LoadDictionaries(dictionaryFolder);
        return holder.analyzer.Initialize(key.toStdString(), dictionaries.Blocks(), nullptr, 0);
    });
    return {analyzer, code};
}

NWAnalyzerResourcePool::Result NWAnalyzerResourcePool::AcquireAnalyzer(const juce::String& key,
                                                                       const juce::String& dictionaryFolder) {
    Result result = GetAnalyzer(key, dictionaryFolder);
    // The purge comes after the get, as the result's own reference keeps the analyser just fetched
    // from being one that only the pool holds.
    PurgeUnused();
    return result;
}

void NWAnalyzerResourcePool::PurgeUnused() {
    analyzers.PurgeUnused();
}

bool NWAnalyzerResourcePool::Contains(const juce::String& key) const {
    return analyzers.Contains(key);
}

size_t NWAnalyzerResourcePool::GetSize() const {
    return analyzers.GetSize();
}

}  // namespace cantelo
