#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ScoreTicks.h"

namespace nwsinger2 {

// AddNote's tie and slur codes.
inline constexpr uint64_t kNWTieNone = 0;
inline constexpr uint64_t kNWTieStart = 1;
inline constexpr uint64_t kNWTieStop = 2;
inline constexpr uint64_t kNWSlurNone = 0;
inline constexpr uint64_t kNWSlurStart = 1;
inline constexpr uint64_t kNWSlurStop = 2;

// AddNote's syllabic codes: where the note's syllable stands in its word.
inline constexpr uint64_t kNWSyllabicMiddle = 0;
inline constexpr uint64_t kNWSyllabicBegin = 1;
inline constexpr uint64_t kNWSyllabicEnd = 2;
inline constexpr uint64_t kNWSyllabicSingle = 3;

// The engine's public way of building a score: marks, notes and rests in score
// order, nothing with an absolute position. Each note or rest starts where the
// one before it ended; a mark takes effect at the current position, that is from
// the next note or rest on. Lengths are ticks, kTicksPerQuarterNote per quarter note.
//
// Every operation returns 0 when it accepted the call; any other value refuses it
// and the receiver then keeps nothing of that call.
class INWScore {
public:
    virtual ~INWScore() = default;

    // mode: 0 major, 1 minor. fifths: sharps, negative for flats.
    virtual int AddKeyMark(uint64_t mode, int32_t fifths) = 0;
    virtual int AddBeatMark(uint64_t beats, uint64_t beatType) = 0;
    // Quarter notes per minute.
    virtual int AddTempoMark(double tempo) = 0;
    // 0..10: "pppp" to "ffff", 5 the neutral one.
    virtual int AddDynamicsMark(uint64_t dynamics) = 0;
    // 0 crescendo start, 1 crescendo stop, 2 diminuendo start, 3 diminuendo stop.
    virtual int AddWedgeMark(uint64_t wedge) = 0;
    // noteNumber: octave x 12 + step. tie, slur and syllabic: the kNW codes above.
    // language: note-language code 0..7.
    virtual int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                        uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) = 0;
    virtual int AddRest(uint64_t duration) = 0;
};

}  // namespace nwsinger2
