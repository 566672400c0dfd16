/*
 * Records a score as lists of marks and notes, each stamped with the running position. Only notes
 * and rests move that position, so the order of calls alone decides where a mark lands: after
 * notes of 960 and 480 ticks, a tempo mark is stored at 1440.
 */
#include "synthesisdata/NWImportScore.h"

namespace nwsynthesisdata {

namespace {
constexpr int kAccepted = 0;
}  // namespace

int NWImportScore::AddKeyMark(uint64_t mode, int32_t fifths) {
    keyMarks.push_back({position, mode, fifths});
    return kAccepted;
}

int NWImportScore::AddBeatMark(uint64_t beats, uint64_t beatType) {
    beatMarks.push_back({position, beats, beatType});
    return kAccepted;
}

int NWImportScore::AddTempoMark(double tempo) {
    tempoMarks.push_back({position, tempo});
    return kAccepted;
}

int NWImportScore::AddDynamicsMark(uint64_t dynamics) {
    dynamicsMarks.push_back({position, dynamics});
    return kAccepted;
}

int NWImportScore::AddWedgeMark(uint64_t wedge) {
    wedgeMarks.push_back({position, wedge});
    return kAccepted;
}

int NWImportScore::AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                           uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) {
    NWImportScoreNote note;
    note.position = position;
    note.duration = duration;
    note.lyric = lyric;
    note.noteNumber = noteNumber;
    note.accent = accent;
    note.staccato = staccato;
    note.tie = tie;
    note.slur = slur;
    note.syllabic = syllabic;
    note.breath = breath;
    note.language = language;
    notes.push_back(std::move(note));
    // Advanced after the note is stored, so the note carries its start and the next call sees its
    // end. A duration of 0 leaves both at the same position.
    position += duration;
    return kAccepted;
}

int NWImportScore::AddRest(uint64_t duration) {
    NWImportScoreNote rest;
    rest.position = position;
    rest.duration = duration;
    // Rests share the list with notes and keep noteNumber 0 and an empty lyric, so readers must
    // test this flag to tell them apart.
    rest.rest = true;
    notes.push_back(std::move(rest));
    position += duration;
    return kAccepted;
}

}  // namespace nwsynthesisdata
