/*
 * Clears ranges of a song's notes and marks and puts marks back in. A mark holds until the next
 * one, so the order of calls matters: MarksInForceAfter reads what holds at the end of each range,
 * ClearMarkRanges empties the ranges, and AddRangeMarks adds the new marks followed by those read
 * first. Read after the clearing, the marks in force would be earlier ones. Changes to the tracks
 * go through the caller's UndoManager. CopyMarks stands apart and fills a score fragment from one
 * track.
 */
#include "app/songedits/RangeScoreEdits.h"

#include <algorithm>
#include <cstdint>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace RangeScoreEdits {

using RangeEvents::ClockOf;
using RangeEvents::DiffersFromMarkInForce;
using RangeEvents::EndOf;

void CopyMarks(const EventTrack& track, int start, int end, juce::ValueTree& scoreChild) {
    int index = -1;
    juce::ValueTree first = track.GetEventAt(start, index);
    if (!first.isValid()) return;
    // With marks at 0, 480 and 960 and the range [500, 960), the mark at 480 is in force, so it
    // goes in with its clock at 500, and the one at 960 ends the loop below.
    first.setProperty(ScoreIds::Clock, start, nullptr);
    scoreChild.appendChild(first, nullptr);
    for (int i = index + 1; i < track.GetNumEvents(); ++i) {
        const juce::ValueTree mark = track.GetEvent(i);
        if (ClockOf(mark) >= end) break;
        scoreChild.appendChild(mark, nullptr);
    }
}

RangeMarks MarksInForceAfter(const Score& score, const std::vector<std::pair<int, int>>& markRanges) {
    RangeMarks kept;
    const int endClock = score.GetEndClock();
    for (const auto& range : markRanges) {
        const int end = range.second;
        // Nothing is left to protect where a range reaches the end of the score.
        if (end >= endClock) continue;
        const auto keep = [end](const EventTrack& track, std::vector<juce::ValueTree>& marks) {
            int index = -1;
            juce::ValueTree mark = track.GetEventAt(end, index);
            if (!mark.isValid()) return;
            // The mark may have started long before the range ends; placed at the end tick, it
            // lies outside the half-open range and takes over again there.
            mark.setProperty(ScoreIds::Clock, end, nullptr);
            marks.push_back(mark);
        };
        keep(*score.tempoTrack, kept.tempos);
        keep(*score.keyTrack, kept.keys);
        keep(score.dynamicsTrack, kept.dynamics);
    }
    return kept;
}

void ClearNoteRanges(NoteTrack& notes, const std::vector<std::pair<int, int>>& noteRanges,
                     juce::UndoManager* undoManager) {
    for (const auto& [start, end] : noteRanges) {
        // The notes are in order of start (the track places every note so), so the last
        // one starting at or before the range is found by halving, not by a walk from the
        // song's first note.
        int i = std::max(EventTrack::IndexOfEventAt(notes.tree, start), 0);
        while (i < notes.GetNumEvents()) {
            juce::ValueTree note = notes.GetEvent(i);
            const int noteStart = ClockOf(note);
            const int noteEnd = EndOf(note);
            // No later note can reach into the range either, as the notes are in order of start.
            if (noteStart >= end) break;
            if (noteEnd <= start) {
                ++i;
                continue;
            }
            // For the range [480, 960), a note over 240 to 600 keeps its start and gets duration
            // 240, while one over 900 to 1200 moves to 960 with duration 240.
            if (noteStart < start) {
                note.setProperty(ScoreIds::Duration, start - noteStart, nullptr);
                notes.ReplaceMany({i}, {note}, undoManager);
            } else if (noteEnd > end) {
                note.setProperty(ScoreIds::Clock, end, nullptr);
                note.setProperty(ScoreIds::Duration, noteEnd - end, nullptr);
                notes.ReplaceMany({i}, {note}, undoManager);
            } else {
                // After a removal the next note stands at i, so i stays; if the removal fails, the
                // step below moves on, or the loop would not end.
                if (notes.Remove(i, undoManager)) continue;
            }
            ++i;
        }
    }
}

void ClearMarkRanges(Score& score, const std::vector<std::pair<int, int>>& markRanges, bool keepTempo,
                     juce::UndoManager* undoManager) {
    std::vector<EventTrack*> clearedMarks{&score.dynamicsTrack, score.keyTrack};
    if (!keepTempo) clearedMarks.push_back(score.tempoTrack);
    for (const auto& [start, end] : markRanges) {
        for (EventTrack* track : clearedMarks) {
            // Walked from the back, so that a removal does not shift the marks still to be
            // visited.
            for (int i = track->GetNumEvents() - 1; i >= 0; --i) {
                const int clock = ClockOf(track->GetEvent(i));
                if (clock >= start && clock < end) track->Remove(i, undoManager);
            }
        }
    }
}

void AddRangeMarks(Score& score, const juce::ValueTree& content, const RangeMarks& kept, bool keepTempo,
                   juce::UndoManager* undoManager) {
    RangeMarks marks;
    for (const auto& child : content) {
        if (!child.hasType(ScoreIds::Score)) continue;
        for (const auto& mark : child) {
            // Copied, because a tree node can have only one parent and the content must keep its
            // own.
            if (mark.hasType(ScoreIds::Sound)) marks.tempos.push_back(mark.createCopy());
            if (mark.hasType(ScoreIds::Key)) marks.keys.push_back(mark.createCopy());
            if (mark.hasType(ScoreIds::Dynamics)) marks.dynamics.push_back(mark.createCopy());
        }
    }
    // The kept marks go last, so that each is compared with a track that holds the new marks
    // already. If the content leaves tempo 140 in force, a kept 120 is added at the range's end;
    // if it leaves 120, the kept mark is not needed.
    marks.tempos.insert(marks.tempos.end(), kept.tempos.begin(), kept.tempos.end());
    marks.keys.insert(marks.keys.end(), kept.keys.begin(), kept.keys.end());
    marks.dynamics.insert(marks.dynamics.end(), kept.dynamics.begin(), kept.dynamics.end());
    if (!keepTempo)
        for (const auto& mark : marks.tempos)
            if (DiffersFromMarkInForce(*score.tempoTrack, mark, {ScoreIds::Tempo}))
                score.tempoTrack->Add(mark, undoManager);
    for (const auto& mark : marks.keys)
        if (DiffersFromMarkInForce(*score.keyTrack, mark, {ScoreIds::Fifths, ScoreIds::Mode}))
            score.keyTrack->Add(mark, undoManager);
    for (const auto& mark : marks.dynamics) {
        int index = -1;
        // A dynamics mark is added only where another one is in force at its clock already; the
        // tempo and key marks above go in also where none is.
        if (score.dynamicsTrack.GetEventAt(ClockOf(mark), index).isValid() &&
            DiffersFromMarkInForce(score.dynamicsTrack, mark, {ScoreIds::Value}))
            score.dynamicsTrack.Add(mark, undoManager);
    }
}

}  // namespace RangeScoreEdits

}  // namespace cantelo
