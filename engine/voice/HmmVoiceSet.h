#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/voice/HmmVoice.h"

namespace nwsinger2 {

class LabelAnalyzer;

// The HMM voices of one language, addressed by their position in the voice
// set record: a u8 voice count, then per voice a u64 byte length and the
// voice record.
class HmmVoiceSet {
public:
    // False when a voice fails to load; the voices read before it stay.
    bool Load(const LabelAnalyzer& analyzer, IInputStream& stream);
    void Clear() { voices_.clear(); }

    // std::out_of_range for an index past the voices.
    const HmmVoice& GetVoice(uint64_t index) const;
    uint64_t GetVoiceCount() const { return voices_.size(); }

private:
    std::vector<std::unique_ptr<HmmVoice>> voices_;
};

}  // namespace nwsinger2
