#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/INWScore.h"

namespace nwsynthesisdata {

class NWSynthesisDataManagerImpl;

// A time signature or a tempo of an SVP project, at its tick.
struct SvpMark {
    enum class Kind { kBeat, kTempo };
    uint64_t tick = 0;
    Kind kind = Kind::kBeat;
    uint64_t numerator = 0;
    uint64_t denominator = 0;
    double bpm = 0;
};

struct SvpNote {
    uint64_t onset = 0;
    uint64_t duration = 0;
    uint64_t noteNumber = 0;
    std::string lyric;
};

struct SvpTrack {
    std::string name;
    bool audio = false;
    // An audio track's start in seconds and its file name as written.
    double startTime = 0;
    std::string fileName;
    // A singing track's notes, by onset.
    std::vector<SvpNote> notes;
};

struct SvpProject {
    // By tick; at one tick time signatures come before tempos.
    std::vector<SvpMark> marks;
    std::vector<SvpTrack> tracks;
};

// Reads the marks and tracks of an SVP project (strict JSON; positions in
// blicks, 735,000 to a tick at 960 ticks per quarter note). 5 for text that is
// no such project, a value of the wrong type or out of range, a note number
// outside 0 to 127, or a track that cannot be read; the tracks before it are
// then in project. A project that would place more than 2^17 notes and marks
// (library notes once per reference, the marks once per singing track) throws
// std::length_error before it places them.
uint64_t ParseSvpProject(const std::string& text, SvpProject& project);

// Writes a singing track's notes and the project's marks into score: rests
// fill up to each note and mark, a note running across a mark is split there
// into tied parts, and marks at or after the last note's end are left out.
void WriteSvpScore(const std::vector<SvpMark>& marks, const std::vector<SvpNote>& notes, nwsinger2::INWScore& score);

// Replaces the entries with one per track of the project; 5 when the project
// cannot be read, with the tracks before the failing one kept.
uint64_t ReadSvpProject(NWSynthesisDataManagerImpl& manager, const std::string& text);

}  // namespace nwsynthesisdata
