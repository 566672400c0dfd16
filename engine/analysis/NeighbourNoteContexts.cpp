/*
 * Replays a note's neighbour contexts under whichever category is asked for, labelling the note
 * only if it is not among those kept. Entries are found by the note's address and replaced in
 * turn.
 */
#include "engine/analysis/NeighbourNoteContexts.h"

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/ScoreNoteLabeler.h"

namespace nwsinger2 {

void NeighbourNoteContexts::Recorded::Set(char, uint64_t number, const char* value) {
    slots.push_back(Slot{number, value != nullptr ? value : "", value == nullptr});
}

NeighbourNoteContexts::Recorded& NeighbourNoteContexts::Find(const ScoreNoteLabeler& note) {
    for (Recorded& recorded : kept_) {
        if (recorded.note == &note) return recorded;
    }
    Recorded& recorded = kept_[next_];
    next_ = (next_ + 1) % kKept;
    // The entry stays unclaimed until SetLabel returns; if that throws, a half-filled entry cannot
    // be found as this note's.
    recorded.note = nullptr;
    recorded.slots.clear();
    // The category is written again when the slots are.
    NoteLabelBase label(recorded, PrevNoteLabel::kCategory);
    note.SetLabel(label);
    recorded.note = &note;
    return recorded;
}

void NeighbourNoteContexts::Write(ISingerLabelWriter& writer, char category, const ScoreNoteLabeler& note) {
    for (const Recorded::Slot& slot : Find(note).slots)
        writer.Set(category, slot.number, slot.none ? nullptr : slot.value.c_str());
}

}  // namespace nwsinger2
