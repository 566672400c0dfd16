#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/INWScore.h"

namespace nwsynthesisdata {

struct NWImportKeyMark {
    uint64_t position;
    uint64_t mode;
    int32_t fifths;
};

struct NWImportBeatMark {
    uint64_t position;
    uint64_t beats;
    uint64_t beatType;
};

struct NWImportTempoMark {
    uint64_t position;
    double tempo;
};

// A dynamics or a wedge mark.
struct NWImportTypedMark {
    uint64_t position;
    uint64_t type;
};

struct NWImportScoreNote {
    uint64_t position = 0;
    uint64_t duration = 0;
    std::string lyric;
    uint64_t noteNumber = 0;
    bool accent = false;
    bool staccato = false;
    uint64_t tie = 0;
    uint64_t slur = 0;
    uint64_t syllabic = 0;
    bool breath = false;
    bool rest = false;
    uint64_t language = 0;
};

// Records every call it receives, unchecked, in plain lists with the position
// in ticks (960 per quarter note) at which it arrived. Notes and rests advance
// the position; marks do not.
class NWImportScore : public nwsinger2::INWScore {
public:
    int AddKeyMark(uint64_t mode, int32_t fifths) override;
    int AddBeatMark(uint64_t beats, uint64_t beatType) override;
    int AddTempoMark(double tempo) override;
    int AddDynamicsMark(uint64_t dynamics) override;
    int AddWedgeMark(uint64_t wedge) override;
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override;
    int AddRest(uint64_t duration) override;

    uint64_t GetTempoMarkCount() const { return tempoMarks.size(); }

    uint64_t position = 0;
    std::vector<NWImportKeyMark> keyMarks;
    std::vector<NWImportBeatMark> beatMarks;
    std::vector<NWImportTempoMark> tempoMarks;
    std::vector<NWImportTypedMark> dynamicsMarks;
    std::vector<NWImportTypedMark> wedgeMarks;
    // Notes and rests in call order.
    std::vector<NWImportScoreNote> notes;
};

}  // namespace nwsynthesisdata
