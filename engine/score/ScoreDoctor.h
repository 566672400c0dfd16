#pragma once

#include <cstddef>

#include "engine/score/ScoreSlur.h"
#include "engine/score/TemporalScore.h"

namespace nwsinger2 {

// The buffer inside every engine score. Notes are repaired as they arrive so
// that later stages can rely on them: nested or overlapping slurs become one
// outer slur carried by the two slur flags, and a tie that does not continue
// on the same pitch is closed on the last note that carried it.
class ScoreDoctor : public TemporalScore {
public:
    ScoreDoctor() = default;

    void AddNote(const ScoreNote& note) override;
    // Also forgets an open tie, whose note is gone; open slurs stay open.
    void ClearData() override;

    // Replaces count events from first on with every event of from, which is left
    // empty, so that this score holds what it would hold had it received from's events
    // in their place. Refused (false, both scores untouched) for a span outside the
    // score, where a tie is open as the span begins or ends (in this score, or at the
    // end of from), and for scores that read slur numbers: the repairs the events
    // were given could then differ from those they would have had in place.
    bool ReplaceEvents(size_t first, size_t count, ScoreDoctor& from);

private:
    // A buffered note with the tie state the notes after it were repaired with.
    class DoctoredNote : public NoteAdder {
    public:
        using NoteAdder::NoteAdder;
        bool tieOpenAfter = false;
    };

    // Whether a tie was open when the event at index arrived (the end for the record count).
    bool TieOpenBefore(size_t index);
    void ApplySlurNumbers(ScoreNote& note);
    void CloseBrokenTie(const ScoreNote& note);

    bool tieOpen_ = false;
    // The buffered note an open tie currently ends on.
    NoteAdder* tiedNote_ = nullptr;
    bool readSlurNumbers_ = false;
    // Only numbers that were started and not yet stopped.
    ScoreSlur openSlurs_;
};

}  // namespace nwsinger2
