/*
 * Keeps what the last write to the engine converted and where it stood, and answers how much of
 * that still applies. Fits compares the symbols and options, Find fetches the conversion of a
 * single note, and CanResume and CompareMarks tell whether and from where the kept walk can be
 * taken up again. The marks are held as four copied trees in a fixed track order that MarkTracks,
 * the marks array and CursorOf share.
 */
#include "app/document/KeptEngineNotes.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"

namespace cantelo {

namespace {

// The note properties an analysis writes, none of which a conversion reads.
std::vector<juce::Identifier> AnalysisProperties() {
    return {ScoreIds::Phoneme, ScoreIds::DefaultPhoneme, ScoreIds::AnalyzedNoteLanguage};
}

}  // namespace

KeptEngineNotes::KeptEngineNotes(juce::ValueTree& noteTrackTree) : changes(noteTrackTree, AnalysisProperties()) {}

void KeptEngineNotes::Forget() {
    // Clearing this alone makes Fits and CanResume fail, so the symbols and options can keep their
    // old values.
    held = false;
    ownPhonemeNotes = 0;
    lastConversions = 0;
    notes.clear();
    converted.clear();
    points.clear();
    eventCount = 0;
    for (juce::ValueTree& track : marks) track = {};
    endClock = 0;
    changes.Clear();
}

namespace {

// This order fixes the meaning of each index in marks and must match the cases of CursorOf.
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
    KeepMarks(score);
}

void KeptEngineNotes::KeepMarks(const Score& score) {
    const EventTrack* tracks[4];
    MarkTracks(score, tracks);
    // A ValueTree is a handle to shared data, so without a deep copy later edits would change the
    // kept marks too and no difference would be found.
    for (size_t i = 0; i < 4; ++i) marks[i] = tracks[i]->tree.createCopy();
    endClock = score.GetEndClock();
}

bool KeptEngineNotes::CanResume(const Score& score) const {
    // There is one point before each note and one at the end, so 10 notes need 11 points. The tree
    // comparison asks for the same tree object, not for equal contents.
    return held && points.size() == notes.size() + 1 && changes.Tree() == score.noteTrack.tree && !changes.Every();
}

namespace {

// Every clock a whole number and none before the one ahead of it, as the tracks keep
// them: then the marks before a clock are those at the front of the track.
bool InClockOrder(const juce::ValueTree& track) {
    int last = std::numeric_limits<int>::min();
    for (const auto& event : track) {
        const juce::var& clock = event[ScoreIds::Clock];
        // Equal clocks pass; only a step backwards or a value that is not an int fails.
        if (!clock.isInt() || static_cast<int>(clock) < last) return false;
        last = static_cast<int>(clock);
    }
    return true;
}

int& CursorOf(MarkCursors& cursors, size_t track) {
    switch (track) {
        case 0: return cursors.key;
        case 1: return cursors.tempo;
        case 2: return cursors.timeSignature;
        default: return cursors.dynamics;
    }
}

}  // namespace

// Trims the equal marks from both ends of each track and takes the clock span of what is left.
// Clocks 0, 480, 960 against 0, 480, 720, 960 leave only 720, so first and last are both 720 and
// the track's added count is 1. After a false result the change may be partly filled and must not
// be used.
bool KeptEngineNotes::CompareMarks(const Score& score, MarkChange& change) const {
    change = {};
    const EventTrack* tracks[4];
    MarkTracks(score, tracks);
    int64_t first = std::numeric_limits<int64_t>::max();
    int64_t last = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < 4; ++i) {
        const juce::ValueTree& then = marks[i];
        const juce::ValueTree& now = tracks[i]->tree;
        if (then.isEquivalentTo(now)) continue;
        // The closing rests follow the measures: other time signatures write the song whole.
        if (tracks[i] == score.timeSignatureTrack || !InClockOrder(then) || !InClockOrder(now)) return false;
        const int thenCount = then.getNumChildren();
        const int nowCount = now.getNumChildren();
        const int shared = std::min(thenCount, nowCount);
        int front = 0;
        while (front < shared && then.getChild(front).isEquivalentTo(now.getChild(front))) ++front;
        int back = 0;
        // The limit keeps the two ends from overlapping, so that no mark is counted both at the
        // front and at the back.
        while (back < shared - front &&
               then.getChild(thenCount - 1 - back).isEquivalentTo(now.getChild(nowCount - 1 - back)))
            ++back;
        // The same marks, but the track itself differs.
        if (front == thenCount && front == nowCount) return false;
        // Both versions count: a removed mark exists only in the old tree, an added one only in
        // the new.
        for (const juce::ValueTree* track : {&then, &now}) {
            const int end = track->getNumChildren() - back;
            // This version has nothing left between the equal ends, as the old tree has after a
            // pure insertion.
            if (front >= end) continue;
            first = std::min<int64_t>(first, static_cast<int>(track->getChild(front)[ScoreIds::Clock]));
            last = std::max<int64_t>(last, static_cast<int>(track->getChild(end - 1)[ScoreIds::Clock]));
        }
        CursorOf(change.added, i) = nowCount - thenCount;
        change.differs = true;
    }
    if (!change.differs) return true;
    change.first = first;
    change.last = last;
    std::vector<int> after;
    for (const juce::ValueTree& track : marks)
        for (const auto& event : track)
            if (event[ScoreIds::Clock].isInt() && static_cast<int>(event[ScoreIds::Clock]) > last)
                after.push_back(event[ScoreIds::Clock]);
    std::sort(after.begin(), after.end());
    // A clock shared by several tracks counts once, and unique needs the sorted order to ensure
    // that. The kept time signatures are counted as well.
    change.clocksAfter = static_cast<size_t>(std::unique(after.begin(), after.end()) - after.begin());
    return true;
}

// A voice symbol named as an analysis property is read from each note by the conversion:
// changes to it were not followed.
bool KeptEngineNotes::Fits(const juce::ValueTree& specialSymbols, bool halfWidthMarks, bool lyricOnly) const {
    for (const juce::Identifier& property : AnalysisProperties())
        if (specialSymbols.hasProperty(property)) return false;
    return held && halfWidth == halfWidthMarks && lyricAlone == lyricOnly && symbols.isEquivalentTo(specialSymbols);
}

// The result points into the converted list, so it is valid only until that list changes.
const KeptEngineNotes::Converted* KeptEngineNotes::Find(int index, int count, const juce::ValueTree& note) const {
    const int kept = static_cast<int>(notes.size());
    // The second candidate allows for notes added or removed earlier in the track: with 10 kept
    // and 11 now, the note at 7 is sought at 7 and then at 7 - 1 = 6.
    for (const int then : {index, index - (count - kept)}) {
        // Compares tree identity, so a different note with equal contents does not match.
        if (then < 0 || then >= kept || notes[static_cast<size_t>(then)] != note) continue;
        return changes.Has(note) ? nullptr : &converted[static_cast<size_t>(then)];
    }
    return nullptr;
}

}  // namespace cantelo
