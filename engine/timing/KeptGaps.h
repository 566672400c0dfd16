#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/timing/IDurationDecider.h"

namespace nwsinger2 {

// The gaps of the timing decider's last whole-song decisions, for the next
// one to take those that did not change instead of fitting them again. A
// gap's frames depend on nothing but its target and the duration rows of
// its phonemes (and, for the song's first phonemes, where it lies), so a gap
// of the same shape and target whose phonemes all read what they read then
// takes its old frames, counted on from where it starts now: at the same
// place within the phonemes that stayed the same at the start, or moved by
// as many phonemes as the song grew or shrank within those at the end.
//
// Entries are laid out as the timing decider lays them out: entry i of a
// song of S states is the end frame of state i - 1, entry 0 frame 0.
class KeptGaps {
public:
    // Starts recording the decision of a song of phonemes phonemes whose
    // states' known end frames (kNotDecided for the others) are known, with
    // what the duration decider's reading found the same as in the readings
    // before, and lays out endFrames as the decision starts from: frame 0,
    // then known, its entries up to the returned one (a known end frame, 0
    // when none) as a kept decision made them where the known end frames and
    // the duration rows of their phonemes are those it began with; those are
    // recorded. A recorded decision keeps known, which is left with spare room.
    uint64_t Begin(std::vector<uint64_t>& known, uint64_t phonemes, uint64_t statesPerPhoneme,
                   const IDurationDecider::SongReading& reading, uint64_t roomlessPhonemes,
                   std::vector<uint64_t>& endFrames);
    // Whether the gap of states [from, to) with this target (or kNoTarget)
    // was decided as it stands in a kept decision; if so its end frames
    // [from + 1, to] are written on from endFrames[from] and the gap is
    // recorded.
    bool Take(uint64_t from, uint64_t to, uint64_t target, std::vector<uint64_t>& endFrames);
    // Whether the rest of the song after known entry at, decided up to and
    // including it, is a kept decision's rest: the known end frames and the
    // duration rows from there on are the same (counted from the song's
    // end) and entry at ended on the same frame. If so, entries after at are
    // written and recorded.
    bool TakeUnchangedEnd(uint64_t at, std::vector<uint64_t>& endFrames);
    // Records a gap fitted anew; incomplete when it gave fewer frames than
    // it has states.
    void Fitted(uint64_t to, uint64_t target, bool complete);
    // The decision succeeded with these end frames: later ones take from it
    // once KeepFrames hands them over.
    void Finish(const std::vector<uint64_t>& endFrames);
    // Takes the frames of the decision just finished, unchanged since, when
    // their holder lets them go: endFrames is left with spare room.
    void KeepFrames(std::vector<uint64_t>& endFrames);
    // Nothing kept, nothing recorded.
    void Forget();

private:
    static constexpr uint64_t kNotKnown = std::numeric_limits<uint64_t>::max() - 1;
    static constexpr uint64_t kNotFitted = std::numeric_limits<uint64_t>::max() - 2;

    struct Decision {
        // Which decision's targets these are; a decision's are whole once
        // its lineage is recorded.
        uint64_t serial = 0;
        uint64_t reading = 0;  // the duration reading it was fitted from; 0: none
        uint64_t phonemes = 0;
        // Per entry: the target of the gap that ends there, kNotFitted at a
        // known end frame that ends no fitted gap, kNotKnown elsewhere.
        std::vector<uint64_t> targets;
        std::vector<uint64_t> frames;
        // Which decision's final frames frames holds; 0: none.
        uint64_t framesOf = 0;
        // The known end frames the decision began with, one per state (entry
        // i + 1 of frames).
        std::vector<uint64_t> known;
        uint64_t roomlessPhonemes = 0;
        // Every gap fitted anew gave a frame for each of its states.
        bool complete = true;
    };
    // A kept decision whose frames a whole run of entries can be taken from.
    struct RunSource {
        const Decision* decision = nullptr;
        const IDurationDecider::SameEnds* same = nullptr;
    };

    // A finished decision's first entries, frames and targets alike, are
    // those of the decision it took its unchanged start from.
    struct Lineage {
        uint64_t serial = 0;
        uint64_t source = 0;
        uint64_t sharedEntries = 0;
    };
    static constexpr uint64_t kLineages = 8;

    // Frame spans this close to the markers are never kept.
    static bool IsTarget(uint64_t target) { return target < kNotFitted || target == IDurationDecider::kNoTarget; }
    RunSource RunSourceFor(const Decision& last) const;
    bool IsKnownSameFrom(uint64_t k, uint64_t at);
    // The entries of the decision begun to take from a kept decision's
    // unchanged start: up to the returned one from *from (0 and null: none).
    uint64_t FindUnchangedStart(const Decision*& from) const;
    void MarkTargetsUpTo(uint64_t end);
    bool TakeFrom(const Decision& last, const IDurationDecider::SameEnds& same, uint64_t from, uint64_t to,
                  uint64_t target, std::vector<uint64_t>& endFrames) const;
    const Lineage* FindLineage(uint64_t serial) const;
    // How many first entries the finished decisions a and b share, as far
    // as their recorded lineages tell; 0 when either is unknown.
    uint64_t CountSharedEntries(uint64_t a, uint64_t b) const;
    // Lays out the first entries of a decision begun from the unchanged
    // start of from, writing only those the buffers do not already hold.
    void TakeUnchangedStart(const Decision& from, uint64_t taken, uint64_t heldTargets,
                            std::vector<uint64_t>& endFrames);
    static bool CopyGap(const Decision& last, uint64_t from, uint64_t to, uint64_t lastFrom, uint64_t target,
                        std::vector<uint64_t>& endFrames);

    uint64_t statesPerPhoneme_ = 0;
    uint64_t roomlessPhonemes_ = 0;
    IDurationDecider::SongReading reading_;
    bool recording_ = false;
    Decision now_;
    // now_.targets below this entry are set.
    uint64_t targetsMarkedTo_ = 0;
    static constexpr uint64_t kKeptDecisions = IDurationDecider::kComparedReadings;
    static constexpr uint64_t kNoFramesToKeep = kKeptDecisions;
    Decision kept_[kKeptDecisions];
    // Per kept decision: how many entries, counted from the songs' ends, the
    // decision being made shares known end frames with it (entry 0, frame 0,
    // included), counted only as far as a take has asked; all of them once
    // sameKnownCounted_.
    uint64_t sameKnownAtEnd_[kKeptDecisions] = {};
    bool sameKnownCounted_[kKeptDecisions] = {};
    // The decision whose frames KeepFrames takes.
    uint64_t framesToKeep_ = kNoFramesToKeep;
    uint64_t lastSerial_ = 0;
    // The decision being made took its first entries from this one (0: none),
    // and has written nothing below entry firstWritten_ since.
    uint64_t source_ = 0;
    uint64_t sourceEntries_ = 0;
    uint64_t firstWritten_ = 0;
    Lineage lineages_[kLineages];
    uint64_t nextLineage_ = 0;
};

}  // namespace nwsinger2
