#pragma once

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

private:
    void ApplySlurNumbers(ScoreNote& note);
    void CloseBrokenTie(const ScoreNote& note);

    bool tieOpen_ = false;
    // The buffered note an open tie currently ends on.
    NoteAdder* tiedNote_ = nullptr;
    // Only numbers that were started and not yet stopped.
    ScoreSlur openSlurs_;
};

}  // namespace nwsinger2
