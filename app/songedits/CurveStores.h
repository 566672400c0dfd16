#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

class ITrackAdjustments;
class TempoTrack;
struct CurveKind;

// The six curve stores of a song track on the 10-tick grid, in table order. An empty
// store holds no user value anywhere and costs nothing; a store holding values is
// brought to the song's length (in grid steps) when it is read.
class CurveStores {
public:
    // Null for a kind without a curve.
    std::vector<double>* Find(int kind);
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
    // are resampled), 0 for frames in scratch.
    const std::vector<double>& WholeUserFrames(ITrackAdjustments& track, int kind, std::vector<double>& scratch,
                                               uint64_t* making = nullptr);

private:
    struct MadeFrames {
        const TempoTrack* tempo = nullptr;
        uint64_t tempoRevision = 0;
        std::vector<double> grid;
        std::vector<double> frames;
        uint64_t number = 0;
    };

    std::array<std::vector<double>, SongTrackCurves::kCount> stores;
    std::array<MadeFrames, SongTrackCurves::kCount> made;
    uint64_t framesMade = 0;
};

}  // namespace cantelo
