#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/voice/HmmVoiceSet.h"

namespace nwsinger2 {

class LabelAnalyzer;

// The HMM voice sets of a voice, one per language, in the order of the file.
class HmmVoiceSetManager {
public:
    using Vectors = std::vector<std::vector<double>>;

    class LanguageModule {
    public:
        explicit LanguageModule(int32_t languageId) : languageId_(languageId) {}
        virtual ~LanguageModule() = default;

        int32_t GetLanguageId() const { return languageId_; }
        HmmVoiceSet& GetVoiceSet() { return voiceSet_; }
        const HmmVoiceSet& GetVoiceSet() const { return voiceSet_; }
        // One element per voice of the set in each vector, or none at all.
        const Vectors& GetDurationCodes() const { return durationCodes_; }
        void SetDurationCodes(const Vectors& codes) { durationCodes_ = codes; }

    private:
        int32_t languageId_;
        HmmVoiceSet voiceSet_;
        Vectors durationCodes_;
    };

    // Reads one voice set and appends it. False, with nothing appended, when
    // a voice fails to load or the duration codes do not fit the voices.
    // Stream errors pass to the caller.
    bool AddLanguage(int32_t languageId, const LabelAnalyzer& analyzer, const Vectors& durationCodes,
                     IInputStream& stream);

    // The module of the language, else the first of language 0, else null.
    const LanguageModule* FindModule(int32_t languageId) const;
    // Null for an index past the modules.
    const LanguageModule* GetModule(uint64_t index) const;
    uint64_t GetModuleCount() const { return modules_.size(); }
    void DeleteAll() { modules_.clear(); }

private:
    std::vector<std::unique_ptr<LanguageModule>> modules_;
};

}  // namespace nwsinger2
