#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/songedits/CurveWrites.h"
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

class ITrackAdjustments;
class TempoTrack;
struct CurveKind;

// The six curve stores of a song track on the 10-tick grid, in table order. An empty
// store holds no user value anywhere and costs nothing; a store holding values is
// brought to the song's length (in grid steps) when it is read.
//
// Each store follows the stretches written through its own calls, so that whoever saw it
// at a revision (the frames made from it, an undo record's copy) looks again at what
// changed since rather than at the whole song. A store reached through Find may be
// written anywhere: that counts as a change of all of it.
class CurveStores {
public:
    // A store as an undo record keeps it: length steps, all without a user value but
    // the values from first on. Shared by the records that took it unchanged.
    struct Saved {
        size_t length = 0;
        size_t first = 0;
        std::vector<double> values;
    };
    using SharedSaved = std::shared_ptr<const Saved>;

    // Null for a kind without a curve. The store may then be written anywhere, before
    // the next call of these stores.
    std::vector<double>* Find(int kind);
    // The same store, to read.
    const std::vector<double>* Held(int kind) const;
    // Off, every reader looks at the whole of a store and every undo record copies it, as
    // though nothing were known of what was written.
    void FollowWrites(bool follow);
    // The store's revision, one more for each write through these calls (0 for a kind
    // without a curve).
    uint64_t Revision(int kind) const;
    // The stretch [first, last) holding every step written since revision `since`; false
    // when that is not known.
    bool ChangedSince(int kind, uint64_t since, size_t& first, size_t& last) const;

    // The store given `length` steps, new ones without a user value.
    void Resize(int kind, size_t length);
    // The store emptied.
    void Clear(int kind);
    // A grid segment written into the store, as DecodeCurveSegment writes it.
    void WriteSegment(int kind, const juce::ValueTree& segment);
    // The store as it stands, as an undo record keeps it: the copy taken last, while a
    // record still holds it, when the store has not changed since. Null for a kind
    // without a curve.
    SharedSaved Save(int kind);
    // The store made what `saved` holds again, where the store held it at revision
    // `since`: only what changed after that is written back when that is known. Returns
    // the revision at which the store holds it.
    uint64_t Restore(int kind, const SharedSaved& saved, uint64_t since);
    // The steps [first, first + count) of a song length steps long, cut at its end; a
    // store without values gives "no user value" for each. Nothing for a kind without a
    // curve, a negative first or a count below 1.
    void ReadSteps(int kind, int length, int first, int count, std::vector<double>& out);

    // Each store holding values, as a grid segment appended to a saved parameter tree.
    void AppendSavedForms(juce::ValueTree& param) const;
    // Every store from a saved parameter tree: its grid segment, or a curve saved as
    // frames resampled onto the grid under the tempo; empty when the tree has neither.
    void LoadSavedForms(const juce::ValueTree& param, const TempoTrack& tempo);
    // One curve of a saved parameter tree on the grid, read as LoadSavedForms reads it.
    static std::vector<double> SavedGrid(const juce::ValueTree& param, const CurveKind& curve,
                                         const TempoTrack& tempo);
    // That curve from its first user value on, with the step it starts at; empty, at
    // step 0, when it holds none.
    static std::vector<double> SavedRun(const juce::ValueTree& param, const CurveKind& curve, const TempoTrack& tempo,
                                        int& first);

    // The user's curve of a kind as engine frames from begin to end seconds (kNone for the
    // song's start or end), read through the track's store, length and steps as the track
    // gives them: a whole curve straight from its store, brought to the song's length.
    static void ReadUserFrames(ITrackAdjustments& track, int kind, double begin, double end,
                               std::vector<double>& out);
    // The whole curve of this track's store as ReadUserFrames reads it. A store read again
    // unchanged under the same tempo map gives the frames it gave last time, without
    // resampling: an edit that leaves a drawn curve alone sends it as it was.
    void ReadWholeUserFrames(ITrackAdjustments& track, int kind, std::vector<double>& out);
    // The same read where the frames are kept (in scratch where they are not), without a
    // copy: valid until the next read of the kind or a change of the stores. making, where
    // given, tells which making of the kept frames they are (a new number each time they
    // are resampled, never given twice in the process), 0 for frames in scratch.
    const std::vector<double>& WholeUserFrames(ITrackAdjustments& track, int kind, std::vector<double>& scratch,
                                               uint64_t* making = nullptr);

private:
    struct MadeFrames {
        const TempoTrack* tempo = nullptr;
        uint64_t tempoRevision = 0;
        std::vector<double> grid;
        std::vector<double> frames;
        uint64_t number = 0;
        // The store's revision at which it held `grid`.
        uint64_t gridRevision = 0;
    };

    // Held by the records alone: once they are gone, so is the copy.
    struct LastSaved {
        std::weak_ptr<const Saved> saved;
        uint64_t revision = 0;
    };

    bool KnownChange(size_t index, uint64_t since, size_t& first, size_t& last) const;

    std::array<std::vector<double>, SongTrackCurves::kCount> stores;
    bool followsWrites = true;
    std::array<CurveWrites, SongTrackCurves::kCount> writes;
    std::array<LastSaved, SongTrackCurves::kCount> lastSaved;
    std::array<MadeFrames, SongTrackCurves::kCount> made;
};

}  // namespace cantelo
