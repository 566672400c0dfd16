#pragma once

#include <cstdint>
#include <string>

#include "engine/score/ScorePitch.h"
#include "engine/score/ScoreSlur.h"
#include "engine/score/ScoreSyllabic.h"

namespace nwsinger2 {

// Note-type names as MusicXML writes them, shortest first.
constexpr const char* kNoteTypeNames[] = {"256th",  "128th",   "64th", "32nd", "16th",
                                          "eighth", "quarter", "half", "whole"};

// One note or rest of a score, copied by value between the score's stages.
// A default note is a rest of 0 ticks at C4, syllabic "single", language 0.
class ScoreNote {
public:
    ScoreNote() = default;
    ScoreNote(const ScoreNote&) = default;
    ScoreNote& operator=(const ScoreNote&) = default;
    ~ScoreNote() = default;

    // The flags first and together: a song holds several copies of every note.
    bool rest = true;
    bool breath = false;
    bool accent = false;
    bool staccato = false;
    bool tieStart = false;
    bool tieStop = false;
    bool slurStart = false;
    bool slurStop = false;
    // Language code of the lyric (see GetLanguageName).
    uint32_t language = 0;
    ScorePitch pitch;
    // Ticks, 960 per quarter note.
    uint64_t duration = 0;
    // Slur numbers as read; the score doctor turns them into the two flags.
    ScoreSlur slurNumbers;
    // MusicXML note-type name, such as "quarter".
    std::string noteType;
    uint64_t dots = 0;
    // Time modification; 0 means none.
    uint64_t actualNotes = 0;
    uint64_t normalNotes = 0;
    ScoreSyllabic syllabic;
    // UTF-8, or the encoding the score declared.
    std::string lyric;
};

}  // namespace nwsinger2
