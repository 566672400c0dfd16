#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/XmlData.h"
#include "engine/score/IScoreWritable.h"
#include "engine/score/MeasureScore.h"
#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreKey.h"

namespace nwsinger2 {

// What reading a MusicXML part carries from measure to measure.
struct XmlContainer {
    // The wedges of one number, mapped onto the score's single wedge.
    enum WedgeState : uint8_t {
        kNoWedge = 0,
        kCrescendoOpen = 1,
        kDiminuendoOpen = 2,
        kCrescendoSuspended = 3,
        kDiminuendoSuspended = 4,
    };

    explicit XmlContainer(IScoreWritable& target) : sink(target) {}

    IScoreWritable& sink;
    ScoreKey key;
    ScoreBeat beat;
    // Units of duration per quarter note.
    uint64_t divisions = 1;
    MeasureScore measure;
    std::vector<WedgeState> wedges;
    // The last tempo sent, so that repeated tempo marks are sent once.
    double tempo = 0.0;
    // The last note began or continued a word.
    bool inWord = false;
    // Measures still covered by a multiple rest.
    uint64_t multipleRest = 0;

    // Only one voice of a part is read: the voice of its first note or
    // forward. Within a measure, position is where the next element of any
    // voice starts (backup and forward move it), voiceEnd where the read
    // voice's last note or rest ends, both in ticks from the bar line.
    std::string readVoice;
    bool voiceChosen = false;
    uint64_t position = 0;
    uint64_t voiceEnd = 0;

    // duration × 960 / divisions, kept in range for absurd durations.
    uint64_t ToTicks(uint64_t duration) const;
    // a + b, held at the largest value instead of wrapping.
    static uint64_t AddTicks(uint64_t a, uint64_t b);
    // True when an element of the given voice (empty: none written) belongs
    // to the read voice; the first one written chooses it. An element that
    // names no voice belongs to the read voice when it starts where that
    // voice's last note ended.
    bool IsReadVoice(const std::string& voice);
    // Fills the read voice with a rest up to end, when it ends earlier.
    void FillReadVoiceTo(uint64_t end);
};

// Whether the element's name is lowerName in any case: MusicXML names are
// matched in any case. Compared in place, without a lower-case copy, since
// the reader asks it of every element several times.
inline bool HasName(const XmlData& element, std::string_view lowerName) {
    const std::string& name = element.GetName();
    if (name.size() != lowerName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerName[i]) return false;
    }
    return true;
}
// A whole number from the start of text; a negative one reads as 0.
uint64_t ReadUnsigned(const std::string& text);
// An attribute value in lower case.
std::string LowerAttribute(const XmlData& element, const char* name);

}  // namespace nwsinger2
