#pragma once

#include <cstdint>
#include <string>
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
};

// The element's name in lower case: MusicXML names are matched in any case.
std::string LowerName(const XmlData& element);
// A whole number from the start of text; a negative one reads as 0.
uint64_t ReadUnsigned(const std::string& text);
// An attribute value in lower case.
std::string LowerAttribute(const XmlData& element, const char* name);

}  // namespace nwsinger2
