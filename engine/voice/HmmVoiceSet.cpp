/*
 * Loads a set of voices from a stream that holds a count byte and then, for each voice, a length
 * and a record. Each record is first copied to memory, since HmmVoice needs random access and
 * counts positions from the start of its record. When a voice fails, those loaded before it stay
 * in the set.
 */
#include "engine/voice/HmmVoiceSet.h"

#include <stdexcept>

#include "engine/core/MemoryStream.h"
#include "engine/core/SizeRestrictedInputStream.h"
#include "engine/core/StreamException.h"

namespace nwsinger2 {

bool HmmVoiceSet::Load(const LabelAnalyzer& analyzer, IInputStream& stream) {
    Clear();
    uint8_t count = 0;
    stream >> count;
    MemoryStream record;
    for (uint8_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        stream >> length;
        SizeRestrictedInputStream restricted(stream, length);
        record.FromStream(restricted);
        // A record cut short would leave the next length to be read from
        // the middle of something else.
        if (record.GetSize() != length) throw StreamException("HmmVoiceSet::Load() Voice record is cut short.");
        auto voice = std::make_unique<HmmVoice>(analyzer);
        if (!voice->Load(record)) return false;
        voices_.push_back(std::move(voice));
        record.Clear();
    }
    return true;
}

// The set keeps ownership, so the reference must not be used after the next Load or Clear.
const HmmVoice& HmmVoiceSet::GetVoice(uint64_t index) const {
    if (index >= voices_.size()) throw std::out_of_range("HmmVoiceSet::GetVoice() Voice index is out of range.");
    return *voices_[index];
}

}  // namespace nwsinger2
