// The note edits of the piano roll: each gesture one undo transaction that carries
// the track's timing and curves over to the changed notes.
#include <algorithm>
#include <cmath>
#include <set>

#include "app/common/ScoreIds.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ParameterSaveActions.h"

namespace {

std::vector<int> DistinctDescending(const std::vector<int>& indices) {
    const std::set<int, std::greater<int>> distinct(indices.begin(), indices.end());
    return {distinct.begin(), distinct.end()};
}

}  // namespace

// Runs one score edit: the edit bracket, the named transaction and the parameter
// saving around the note-track changes that change() makes.
template <typename Change>
static bool RunScoreEdit(NWSingerWrapper& wrapper, const char* name, Change&& change) {
    const NWSingerWrapper::EditBracket edit(wrapper);
    wrapper.ClearAnalysedLengthKnown();
    wrapper.GetUndoManager().beginNewTransaction(name);
    const auto buffer = wrapper.BeginScoreChange();
    const bool result = change();
    wrapper.EndScoreChange(buffer);
    return result;
}

bool NWSingerWrapper::ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) {
    NoteTrack& track = score.noteTrack;
    bool changed = false;
    for (size_t k = 0; k < std::min(indices.size(), notes.size()); ++k)
        if (!notes[k].isEquivalentTo(track.GetEvent(indices[k]))) changed = true;
    if (indices.empty() || !changed) return true;

    // Lists the note track would refuse are refused here, before a transaction opens.
    if (indices.size() != notes.size()) return false;
    if (std::set<int>(indices.begin(), indices.end()).size() != indices.size()) return false;
    for (size_t k = 0; k < indices.size(); ++k)
        if (indices[k] < 0 || indices[k] >= track.GetNumEvents() || !track.IsValidEvent(notes[k])) return false;

    return RunScoreEdit(*this, NEEDS_TRANS("Change Note"),
                        [&] { return track.ReplaceMany(indices, notes, undoManager); });
}

bool NWSingerWrapper::AddNotes(const std::vector<juce::ValueTree>& notes) {
    for (const auto& note : notes)
        if (!note.isValid() || !note.hasType(ScoreIds::Note)) return false;
    for (juce::ValueTree note : notes) {
        const juce::var& language = note[ScoreIds::NoteLanguage];
        if (!(language.isInt() || language.isInt64()) || static_cast<juce::int64>(language) == 0)
            note.setProperty(ScoreIds::NoteLanguage, static_cast<juce::int64>(defaultNoteLanguage), nullptr);
        if (!score.noteTrack.IsValidEvent(note)) return false;
    }
    if (notes.empty()) return true;

    return RunScoreEdit(*this, NEEDS_TRANS("Add Note"), [&] {
        bool added = true;
        for (const auto& note : notes) added = score.noteTrack.Add(note, undoManager) && added;
        return added;
    });
}

bool NWSingerWrapper::DeleteNotes(const std::vector<int>& indices) {
    return RunScoreEdit(*this, NEEDS_TRANS("Delete Note"), [&] {
        for (int index : DistinctDescending(indices)) score.noteTrack.Remove(index, undoManager);
        return true;
    });
}

bool NWSingerWrapper::QuantizeNotes(const std::vector<int>& indices, int gridTicks) {
    const double grid = gridTicks == 0 ? 1.0 : static_cast<double>(gridTicks);
    const auto snap = [grid](int clock) { return static_cast<int>(std::round(clock / grid) * grid); };
    std::vector<int> ascending = DistinctDescending(indices);
    std::reverse(ascending.begin(), ascending.end());

    return RunScoreEdit(*this, NEEDS_TRANS("Quantize Notes"), [&] {
        NoteTrack& track = score.noteTrack;
        std::vector<int> positions;
        std::vector<juce::ValueTree> snapped;
        int removed = 0;
        for (int index : ascending) {
            const int position = index - removed;
            juce::ValueTree note = track.GetEvent(position);
            if (!note.isValid()) continue;
            const int clock = note[ScoreIds::Clock];
            const int start = snap(clock);
            const int end = snap(clock + static_cast<int>(note[ScoreIds::Duration]));
            if (end == start) {
                track.Remove(position, undoManager);
                ++removed;
                continue;
            }
            note.setProperty(ScoreIds::Clock, start, nullptr);
            note.setProperty(ScoreIds::Duration, end - start, nullptr);
            positions.push_back(position);
            snapped.push_back(note);
        }
        if (!positions.empty()) track.ReplaceMany(positions, snapped, undoManager);
        return true;
    });
}

bool NWSingerWrapper::JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined) {
    if (indices.empty()) return false;
    return RunScoreEdit(*this, NEEDS_TRANS("Join Note"), [&] {
        for (int index : DistinctDescending(indices)) score.noteTrack.Remove(index, undoManager);
        score.noteTrack.Add(joined, undoManager);
        return true;
    });
}

bool NWSingerWrapper::SplitNote(int index, const std::vector<juce::ValueTree>& pieces) {
    if (pieces.empty()) return false;
    return RunScoreEdit(*this, NEEDS_TRANS("Split Note"), [&] {
        score.noteTrack.Remove(index, undoManager);
        for (const auto& piece : pieces) score.noteTrack.Add(piece, undoManager);
        return true;
    });
}
