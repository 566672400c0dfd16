#pragma once

#include <juce_core/juce_core.h>

#include "app/songtrack/SharedEngineObjects.h"
#include "app/songtrack/SharedObjectPool.h"

namespace cantelo {

// The process's lyric analysers by language list (comma-separated analysis language
// codes). Reached through juce::SharedResourcePointer; every song track holds it.
class NWAnalyzerResourcePool {
public:
    struct Result {
        SharedAnalyzer::Ptr analyzer;  // null on failure
        int code = 0;                  // the engine's code of a failed initialisation
    };

    // The analyser of the key, initialised with the dictionary folder's user dictionaries
    // when it is new. Loading runs under the pool lock, so a second request waits.
    Result GetAnalyzer(const juce::String& key, const juce::String& dictionaryFolder);
    // GetAnalyzer, then PurgeUnused.
    Result AcquireAnalyzer(const juce::String& key, const juce::String& dictionaryFolder);
    // Forgets the analysers that only the pool holds.
    void PurgeUnused();

    bool Contains(const juce::String& key) const;
    size_t GetSize() const;

private:
    SharedObjectPool<SharedAnalyzer> analyzers;
};

}  // namespace cantelo
