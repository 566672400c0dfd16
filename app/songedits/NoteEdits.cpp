/*
 * Checks and prepares lists of note indices and note trees, then applies them to the note track
 * inside a callback given to the frame's RunScoreChange, whose result the edit returns. Where an
 * edit tests its arguments, it does so before that call, so a refused edit never reaches the
 * frame. Inside the callback notes are addressed by their current index, so an edit that removes
 * several has to allow for the shift each removal causes.
 */
#include "app/songedits/NoteEdits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

namespace {

// The set drops duplicates, and the descending order lets callers remove one by one without
// shifting an index still to come: {2, 5, 2} gives 5, then 2.
std::vector<int> DistinctDescending(const std::vector<int>& indices) {
    const std::set<int, std::greater<int>> distinct(indices.begin(), indices.end());
    return {distinct.begin(), distinct.end()};
}

}  // namespace

bool NoteEdits::ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& changed) {
    bool differs = false;
    // The shorter length bounds the loop because the sizes are not yet known to match.
    for (size_t k = 0; k < std::min(indices.size(), changed.size()); ++k)
        if (!changed[k].isEquivalentTo(notes.GetEvent(indices[k]))) differs = true;
    if (indices.empty() || !differs) return true;

    // Lists the note track would refuse are refused here, before a transaction opens.
    if (indices.size() != changed.size()) return false;
    if (std::set<int>(indices.begin(), indices.end()).size() != indices.size()) return false;
    for (size_t k = 0; k < indices.size(); ++k)
        if (indices[k] < 0 || indices[k] >= notes.GetNumEvents() || !notes.IsValidEvent(changed[k])) return false;

    return frame.RunScoreChange(NEEDS_TRANS("Change Note"),
                                [&] { return notes.ReplaceMany(indices, changed, undoManager); });
}

bool NoteEdits::AddNotes(const std::vector<juce::ValueTree>& added, int64_t defaultNoteLanguage) {
    for (const auto& note : added)
        if (!note.isValid() || !note.hasType(ScoreIds::Note)) return false;
    // A ValueTree copy shares its node, so a language filled in here also shows in the caller's
    // tree. The loop above has checked every type before the first such write.
    for (juce::ValueTree note : added) {
        const juce::var& language = note[ScoreIds::NoteLanguage];
        if (!(language.isInt() || language.isInt64()) || static_cast<juce::int64>(language) == 0)
            note.setProperty(ScoreIds::NoteLanguage, static_cast<juce::int64>(defaultNoteLanguage), nullptr);
        if (!notes.IsValidEvent(note)) return false;
    }
    if (added.empty()) return true;

    return frame.RunScoreChange(NEEDS_TRANS("Add Note"), [&] {
        bool all = true;
        // Add stands before the && so that it runs for each note even after one has failed.
        for (const auto& note : added) all = notes.Add(note, undoManager) && all;
        return all;
    });
}

bool NoteEdits::DeleteNotes(const std::vector<int>& indices) {
    return frame.RunScoreChange(NEEDS_TRANS("Delete Note"), [&] {
        for (int index : DistinctDescending(indices)) notes.Remove(index, undoManager);
        return true;
    });
}

bool NoteEdits::QuantizeNotes(const std::vector<int>& indices, int gridTicks) {
    const double grid = gridTicks == 0 ? 1.0 : static_cast<double>(gridTicks);
    // Halves round away from zero: with a grid of 480, clock 240 goes to 480, and so does clock
    // 700.
    const auto snap = [grid](int clock) { return static_cast<int>(std::round(clock / grid) * grid); };
    std::vector<int> ascending = DistinctDescending(indices);
    std::reverse(ascending.begin(), ascending.end());

    return frame.RunScoreChange(NEEDS_TRANS("Quantize Notes"), [&] {
        std::vector<int> positions;
        std::vector<juce::ValueTree> snapped;
        int removed = 0;
        for (int index : ascending) {
            // The given indices count from before the edit, so the notes removed so far are taken
            // off: with 3, 4 and 7 given and 3 removed, 4 is now at 3 and 7 at 6.
            const int position = index - removed;
            juce::ValueTree note = notes.GetEvent(position);
            if (!note.isValid()) continue;
            const int clock = note[ScoreIds::Clock];
            const int start = snap(clock);
            // The end is snapped rather than the duration, so a note that ends where the next one
            // starts still does so afterwards.
            const int end = snap(clock + static_cast<int>(note[ScoreIds::Duration]));
            if (end == start) {
                notes.Remove(position, undoManager);
                ++removed;
                continue;
            }
            note.setProperty(ScoreIds::Clock, start, nullptr);
            note.setProperty(ScoreIds::Duration, end - start, nullptr);
            positions.push_back(position);
            snapped.push_back(note);
        }
        // The collected positions still hold here, because each later removal was at a higher
        // index.
        if (!positions.empty()) notes.ReplaceMany(positions, snapped, undoManager);
        return true;
    });
}

bool NoteEdits::JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined) {
    if (indices.empty()) return false;
    // A note that is not there cannot be joined: the joined note would come on top of the rest.
    for (int index : indices)
        if (index < 0 || index >= notes.GetNumEvents()) return false;
    return frame.RunScoreChange(NEEDS_TRANS("Join Note"), [&] {
        for (int index : DistinctDescending(indices)) notes.Remove(index, undoManager);
        notes.Add(joined, undoManager);
        return true;
    });
}

bool NoteEdits::SplitNote(int index, const std::vector<juce::ValueTree>& pieces) {
    if (pieces.empty()) return false;
    // The pieces of a note that is not there would only be added.
    if (index < 0 || index >= notes.GetNumEvents()) return false;
    return frame.RunScoreChange(NEEDS_TRANS("Split Note"), [&] {
        // The note goes first, while index still names it.
        notes.Remove(index, undoManager);
        for (const auto& piece : pieces) notes.Add(piece, undoManager);
        return true;
    });
}

}  // namespace cantelo
