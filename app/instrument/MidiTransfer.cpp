/*
 * Writes a finished capture into the song. The entry function opens one undo transaction, brackets
 * the score changes with a pair of parameter-saving actions, and merges tempo marks, then time
 * signatures, then notes, as the capture's options ask. Marks are merged in place while both lists
 * are walked; note changes are first collected and then applied, so the walk sees an unchanged
 * song.
 */
#include "app/instrument/MidiTransfer.h"

#include <vector>

#include "app/common/ScoreIds.h"
#include "app/lyrics/DoReMiLyrics.h"

namespace cantelo {

namespace {

int ClockOf(const juce::ValueTree& event) {
    return static_cast<int>(event[ScoreIds::Clock]);
}

int EndOf(const juce::ValueTree& note) {
    return ClockOf(note) + static_cast<int>(note[ScoreIds::Duration]);
}

// Walks both lists from the start: a captured mark at or before the song's next mark
// takes its place (or goes before it); a song mark before the next captured one goes.
void MergeMarks(const EventTrack& captured, EventTrack& songTrack, juce::UndoManager& undoManager) {
    // With song marks at 0, 1920 and 5760 and captured ones at 0, 2400 and 3840, the mark at 0 is
    // replaced, 1920 is removed, 2400 and 3840 go in, and 5760 stays.
    int i = 0;
    int j = 0;
    const int count = captured.GetNumEvents();
    while (i < count && j < songTrack.GetNumEvents()) {
        const juce::ValueTree mark = captured.GetEvent(i);
        const juce::ValueTree existing = songTrack.GetEvent(j);
        if (mark.hasProperty(ScoreIds::Clock) && existing.hasProperty(ScoreIds::Clock) &&
            ClockOf(mark) <= ClockOf(existing)) {
            songTrack.Add(mark, &undoManager);
            ++i;
            // Also right after an insertion: the song mark that was compared has moved up by one,
            // so j still points at it.
            ++j;
        } else if (!songTrack.Remove(j, &undoManager)) {
            ++j;  // a mark the track keeps (its first) is stepped over
        }
    }
    // Captured marks later than the song's last one are appended here.
    for (; i < count; ++i) songTrack.Add(captured.GetEvent(i), &undoManager);
}

void MergeNotes(Singer& track, MidiCaptureTracks& capture) {
    capture.context.FinishNotes();
    const NoteTrack& captured = capture.context.noteTrack;
    if (captured.GetNumEvents() == 0) return;
    Score& score = track.GetScore();
    NoteTrack& notes = score.noteTrack;
    juce::UndoManager& undoManager = track.GetUndoManager();

    const int first = ClockOf(captured.GetEvent(0));
    int i = 0;
    while (i < notes.GetNumEvents() && EndOf(notes.GetEvent(i)) <= first) ++i;
    // Nothing is edited during the walk, so i stays a valid index. A song note lands in at most
    // one of removed and changedFrom.
    std::vector<juce::ValueTree> removed, changedFrom, changedTo, added;
    for (int k = 0; k < captured.GetNumEvents(); ++k) {
        const juce::ValueTree note = captured.GetEvent(k);
        const int start = ClockOf(note);
        const int end = EndOf(note);
        while (i < notes.GetNumEvents() && EndOf(notes.GetEvent(i)) <= start) removed.push_back(notes.tree.getChild(i++));
        // For a song note at 960 to 1920, a captured note at 960 to 1440 replaces it, while one at
        // 960 to 1920 changes its pitch at most.
        if (i < notes.GetNumEvents() && ClockOf(notes.GetEvent(i)) < end) {
            const juce::ValueTree existing = notes.tree.getChild(i++);
            if (ClockOf(existing) != start || EndOf(existing) != end) {
                removed.push_back(existing);
                added.push_back(note);
            } else if (existing[ScoreIds::PitchOctave] != note[ScoreIds::PitchOctave] ||
                       existing[ScoreIds::PitchStep] != note[ScoreIds::PitchStep]) {
                // The properties are set on a copy without undo; the song's own note changes later
                // through ReplaceMany, which records the step. The new pitch has to be in place
                // before the lyric is adapted to it.
                juce::ValueTree changed = existing.createCopy();
                changed.setProperty(ScoreIds::PitchOctave, note[ScoreIds::PitchOctave], nullptr);
                changed.setProperty(ScoreIds::PitchStep, note[ScoreIds::PitchStep], nullptr);
                ApplyDoReMiLyric(changed, static_cast<int>(changed[ScoreIds::NoteLanguage]), track.GetVoiceLanguage(),
                                 *score.keyTrack, capture.keyRelative);
                changedFrom.push_back(existing);
                changedTo.push_back(changed);
            }
        } else {
            added.push_back(note);
        }
    }
    // Song notes are found again by identity: each removal moves those after it.
    for (const auto& note : removed) notes.Remove(notes.tree.indexOf(note), &undoManager);
    for (size_t k = 0; k < changedFrom.size(); ++k)
        notes.ReplaceMany({notes.tree.indexOf(changedFrom[k])}, {changedTo[k]}, &undoManager);
    // The captured note still belongs to the capture track, and a tree can have only one parent,
    // so a copy goes into the song.
    for (const auto& note : added) notes.Add(note.createCopy(), &undoManager);
}

}  // namespace

bool TransferCapturedMidi(Singer& track, MidiCaptureTracks& capture) {
    if (!track.HasVoiceAndAnalyzer()) return false;
    if (!capture.transferTempo && !capture.transferNotes) return true;
    const NWSingerWrapper::EditBracket edit(track);
    juce::UndoManager& undoManager = track.GetUndoManager();
    const BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(track, 0, 0);
    undoManager.beginNewTransaction(NEEDS_TRANS("Transfer MIDI"));
    // This action and its counterpart at the end share one buffer and enclose the score changes.
    // Undo runs a transaction backwards, so they enclose them in that direction too.
    undoManager.perform(new ParameterSaveActionBeforeScoreChange(track, buffer));
    Score& score = track.GetScore();
    if (capture.transferTempo) {
        {
            // The inner scope ends the batch before the time signatures are merged.
            const TempoTrack::Batch batch(*score.tempoTrack);
            MergeMarks(capture.context.tempoTrack, *score.tempoTrack, undoManager);
        }
        MergeMarks(capture.context.timeSignatureTrack, *score.timeSignatureTrack, undoManager);
    }
    if (capture.transferNotes) MergeNotes(track, capture);
    undoManager.perform(new ParameterSaveActionAfterScoreChange(track, buffer));
    return true;
}

}  // namespace cantelo
