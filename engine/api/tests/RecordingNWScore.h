/*
 * Stands in for a score and lets a test read back, in order, what was asked of it; each override
 * passes a fixed name and its arguments to Log, the one place where lines are made and refusals
 * decided.
 */
#pragma once

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/INWScore.h"

namespace nwsinger2::testing {

// Writes each public score call it receives as one line of text, arguments in
// call order. Calls named in refuse return 7 and are still written down.
class RecordingNWScore : public INWScore {
public:
    int AddKeyMark(uint64_t mode, int32_t fifths) override { return Log("key", mode, fifths); }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override { return Log("beat", beats, beatType); }
    int AddTempoMark(double tempo) override { return Log("tempo", tempo); }
    int AddDynamicsMark(uint64_t dynamics) override { return Log("dynamics", dynamics); }
    int AddWedgeMark(uint64_t wedge) override { return Log("wedge", wedge); }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        return Log("note", duration, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath, language);
    }
    int AddRest(uint64_t duration) override { return Log("rest", duration); }

    std::vector<std::string> calls;
    std::set<std::string> refuse;

private:
    template <typename... Args>
    int Log(const std::string& name, const Args&... args) {
        // Default stream formatting applies: bools come out as 1 or 0, and a tempo of 120.0 as
        // "tempo 120".
        std::ostringstream text;
        text << name;
        ((text << ' ' << args), ...);
        calls.push_back(text.str());
        // Matched by name alone, so "note" in refuse turns down each AddNote whatever its
        // arguments, until it is taken out.
        return refuse.count(name) ? kRefusal : 0;
    }

    static constexpr int kRefusal = 7;
};

}  // namespace nwsinger2::testing
