/*
 * Helpers for walking a MusicXML part: they convert durations to ticks, decide which voice is
 * followed, and pad that voice with rests where it has gaps.
 */
#include "engine/score/XmlContainer.h"

#include <algorithm>
#include <limits>

#include "engine/core/ScoreTicks.h"
#include "engine/core/StringHelpers.h"
#include "engine/score/StringToNumber.h"

namespace nwsinger2 {

namespace {

// Notes without a voice element are in the first voice.
constexpr const char* kDefaultVoice = "1";

}  // namespace

uint64_t XmlContainer::ToTicks(uint64_t duration) const {
    using Wide = unsigned __int128;
    // The product is formed in 128 bits so it cannot wrap before the division. A fraction is
    // dropped: 1 unit at 7 divisions gives 137 ticks. divisions must not be 0.
    const Wide ticks = Wide{duration} * kTicksPerQuarterNote / divisions;
    return static_cast<uint64_t>(std::min<Wide>(ticks, std::numeric_limits<uint64_t>::max()));
}

uint64_t XmlContainer::AddTicks(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

bool XmlContainer::IsReadVoice(const std::string& voice) {
    if (voice.empty()) {
        // Once a voice is chosen, an element without one is judged by place alone, even if the
        // chosen voice is "1".
        if (voiceChosen) return position == voiceEnd;
        voiceChosen = true;
        readVoice = kDefaultVoice;
        return true;
    }
    if (!voiceChosen) {
        voiceChosen = true;
        readVoice = voice;
    }
    return voice == readVoice;
}

void XmlContainer::FillReadVoiceTo(uint64_t end) {
    if (end <= voiceEnd) return;
    ScoreNote rest;
    // A gap inside a word is marked as its middle, so the rest does not end the word.
    rest.syllabic = inWord ? ScoreSyllabic::kMiddle : ScoreSyllabic::kSingle;
    rest.duration = end - voiceEnd;
    measure.AddNote(rest);
    voiceEnd = end;
}

uint64_t ReadUnsigned(const std::string& text) {
    const int64_t value = StringToInt64(text);
    return value < 0 ? 0 : static_cast<uint64_t>(value);
}

std::string LowerAttribute(const XmlData& element, const char* name) {
    std::string value = element.GetAttribute(name);
    ToLower(value);
    return value;
}

}  // namespace nwsinger2
