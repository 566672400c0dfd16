#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsynthesisdata {

// One word of a talk track's analysed text.
struct TalkWordRecord {
    std::string text;
    std::string pronunciation;
    std::string phoneme;
    std::string accentPattern;
    uint64_t question = 0;
    uint64_t exclamation = 0;
    uint64_t leader = 0;
    // 1 for a word that continues the word before it on the same line.
    uint64_t chained = 0;
};

// Turns a talk track's metadata (";"-separated Base64 parts of 0x00-separated
// lines of 0x01-separated fields) into structured-text XML: part 0 gives the
// base text and, unless part 1 exists, the edited text too. 0 when both were
// set; 5 for malformed metadata, with the outputs not to be used. A numeric
// field that is no number throws std::invalid_argument "invalid stoull
// argument", one beyond 64 bits std::out_of_range "stoull argument out of range".
int ConvertTalkMetadata(const std::string& metadata, std::string& editedText, std::string& baseText);

// The structured-text XML of one part's words, line by line, with an acoustic
// phrase ending after every pause ("pau"); one empty-text word is dropped at
// each end. 5 when the part holds no word.
int BuildTalkText(const std::vector<std::vector<TalkWordRecord>>& lines, std::string& xml);

}  // namespace nwsynthesisdata
