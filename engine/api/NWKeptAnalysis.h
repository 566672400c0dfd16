#pragma once

#include <cstddef>
#include <memory>

namespace nwsinger2 {

class KeptPhraseConversions;
class NWAnalyzer;

// What one song's last analysis converted, kept beside the analyser so that
// the next analysis of the same song converts only the phrases whose notes
// changed; the analysis itself is the same as without it. One per song (a
// song track holds its own; the analyser may serve several), used by one
// call at a time. Another analyser, or the same one initialised again,
// starts afresh by itself.
class NWKeptAnalysis {
public:
    NWKeptAnalysis();
    ~NWKeptAnalysis();
    NWKeptAnalysis(const NWKeptAnalysis&) = delete;
    NWKeptAnalysis& operator=(const NWKeptAnalysis&) = delete;

    void Forget();
    // Of the last analysis: how many phrases it converted and how many it
    // was given from what was kept.
    size_t GetConvertedPhraseCount() const;
    size_t GetKeptPhraseCount() const;

private:
    friend class NWAnalyzer;
    KeptPhraseConversions& GetConversions() { return *conversions_; }

    std::unique_ptr<KeptPhraseConversions> conversions_;
};

}  // namespace nwsinger2
