#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreNote.h"

namespace nwsinger2 {

// A sink of score events in score order. Marks apply from the position of the
// next note; notes follow each other without gaps or overlaps, so a note's
// position is the sum of the durations before it.
class IScoreWritable {
public:
    virtual ~IScoreWritable() = default;
    // Encoding of the lyric texts that follow ("utf-8" unless told otherwise).
    virtual void SetEncoding(const std::string& encoding) = 0;
    // Quarter notes per minute from here on.
    virtual void AddTempoMark(double tempo) = 0;
    // Time signature from the next measure on.
    virtual void AddBeatMark(const ScoreBeat& beat) = 0;
    virtual void AddDynamicsMark(const ScoreDynamics& dynamics) = 0;
    virtual void AddKeyMark(const ScoreKey& key) = 0;
    virtual void StartCrescendo() = 0;
    virtual void StartDiminuendo() = 0;
    virtual void StopCrescendo() = 0;
    virtual void StopDiminuendo() = 0;
    virtual void AddNote(const ScoreNote& note) = 0;
};

// A source that sends a whole score as events into a sink.
class IScoreWriter {
public:
    // Events [first, first + before) of the score at a mark stand as [first, first + after)
    // of the score now; the others are as they were.
    struct EventSpan {
        size_t first = 0;
        size_t before = 0;
        size_t after = 0;
    };

    virtual ~IScoreWriter() = default;
    virtual void Write(IScoreWritable& sink) = 0;

    // A source that follows its own changes: MarkEvents starts following from now (0: the
    // source follows none), and the events changed since the last mark are told where the
    // source knows them; WriteEvents then sends events [first, end) alone.
    virtual uint64_t MarkEvents() { return 0; }
    virtual bool GetEventsChangedSince(uint64_t /*mark*/, EventSpan& /*span*/) const { return false; }
    virtual void WriteEvents(IScoreWritable& /*sink*/, size_t /*first*/, size_t /*end*/) {}
};

}  // namespace nwsinger2
