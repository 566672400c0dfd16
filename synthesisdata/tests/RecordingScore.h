#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/INWScore.h"

// Writes each call a score receives as one line of text, and refuses what the
// engine's score refuses: lengths of 0, tempos of 0 or below, modes other than
// major and minor, dynamics above 10. Refused calls are recorded with a "!".
class RecordingScore : public nwsinger2::INWScore {
public:
    int AddKeyMark(uint64_t mode, int32_t fifths) override {
        return Record(mode <= 1, "key " + std::to_string(mode) + " " + std::to_string(fifths));
    }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override {
        return Record(true, "beat " + std::to_string(beats) + "/" + std::to_string(beatType));
    }
    int AddTempoMark(double tempo) override {
        std::ostringstream text;
        text << "tempo " << tempo;
        return Record(tempo > 0, text.str());
    }
    int AddDynamicsMark(uint64_t dynamics) override {
        return Record(dynamics <= 10, "dynamics " + std::to_string(dynamics));
    }
    int AddWedgeMark(uint64_t wedge) override { return Record(true, "wedge " + std::to_string(wedge)); }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        std::ostringstream text;
        text << "note " << duration << " '" << lyric << "' " << noteNumber << " tie " << tie << " slur " << slur
             << " syl " << syllabic << " lang " << language;
        if (accent) text << " accent";
        if (staccato) text << " staccato";
        if (breath) text << " breath";
        return Record(duration > 0, text.str());
    }
    int AddRest(uint64_t duration) override { return Record(duration > 0, "rest " + std::to_string(duration)); }

    std::vector<std::string> calls;

private:
    int Record(bool accepted, const std::string& call) {
        calls.push_back(accepted ? call : "!" + call);
        return accepted ? 0 : 5;
    }
};
