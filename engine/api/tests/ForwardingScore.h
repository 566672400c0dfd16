#pragma once

#include <cstdint>
#include <string>

#include "engine/api/INWScore.h"

namespace nwsinger2::testing {

// Passes every mark, note and rest on to another score as it comes; a stand-in
// that changes what some notes say overrides AddNote.
class ForwardingScore : public INWScore {
public:
    explicit ForwardingScore(INWScore& target) : target_(target) {}

    int AddKeyMark(uint64_t mode, int32_t fifths) override { return target_.AddKeyMark(mode, fifths); }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override { return target_.AddBeatMark(beats, beatType); }
    int AddTempoMark(double tempo) override { return target_.AddTempoMark(tempo); }
    int AddDynamicsMark(uint64_t dynamics) override { return target_.AddDynamicsMark(dynamics); }
    int AddWedgeMark(uint64_t wedge) override { return target_.AddWedgeMark(wedge); }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        return target_.AddNote(duration, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath, language);
    }
    int AddRest(uint64_t duration) override { return target_.AddRest(duration); }

protected:
    INWScore& target_;
};

}  // namespace nwsinger2::testing
