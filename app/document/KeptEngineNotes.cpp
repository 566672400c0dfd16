#include "app/document/KeptEngineNotes.h"

#include <utility>

#include "app/document/Score.h"

namespace cantelo {

void KeptEngineNotes::Forget() {
    held = false;
    ownPhonemeNotes = 0;
    lastConversions = 0;
    notes.clear();
    converted.clear();
    points.clear();
    eventCount = 0;
    for (juce::ValueTree& track : marks) track = {};
    changes.Clear();
}

namespace {

void MarkTracks(const Score& score, const EventTrack* (&tracks)[4]) {
    tracks[0] = score.keyTrack;
    tracks[1] = score.tempoTrack;
    tracks[2] = score.timeSignatureTrack;
    tracks[3] = &score.dynamicsTrack;
}

}  // namespace

void KeptEngineNotes::KeepWalk(const Score& score, std::vector<EngineWritePoint> walkPoints, size_t events) {
    points = std::move(walkPoints);
    eventCount = events;
    const EventTrack* tracks[4];
    MarkTracks(score, tracks);
    for (size_t i = 0; i < 4; ++i) marks[i] = tracks[i]->tree.createCopy();
}

bool KeptEngineNotes::CanResume(const Score& score) const {
    if (!held || points.size() != notes.size() + 1 || changes.Tree() != score.noteTrack.tree || changes.Every())
        return false;
    const EventTrack* tracks[4];
    MarkTracks(score, tracks);
    for (size_t i = 0; i < 4; ++i)
        if (!marks[i].isEquivalentTo(tracks[i]->tree)) return false;
    return true;
}

bool KeptEngineNotes::Fits(const juce::ValueTree& specialSymbols, bool halfWidthMarks, bool lyricOnly) const {
    return held && halfWidth == halfWidthMarks && lyricAlone == lyricOnly && symbols.isEquivalentTo(specialSymbols);
}

const KeptEngineNotes::Converted* KeptEngineNotes::Find(int index, int count, const juce::ValueTree& note) const {
    const int kept = static_cast<int>(notes.size());
    for (const int then : {index, index - (count - kept)}) {
        if (then < 0 || then >= kept || notes[static_cast<size_t>(then)] != note) continue;
        return changes.Has(note) ? nullptr : &converted[static_cast<size_t>(then)];
    }
    return nullptr;
}

}  // namespace cantelo
