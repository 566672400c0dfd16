#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

class ScoreNoteLabeler;

// What the labelers of each label note of a song read, as bytes, note by
// note: the note's own SetLabel, its syllables' and their phonemes', with the
// syllables' language codes. The labelers write their contexts from nothing
// else, so two notes whose bytes are equal write equal contexts, as the
// current note and as anyone's neighbour, under one overwrite mode.
class LabelInputs {
public:
    // Whatever the note throws comes through; the note is then not added.
    void AddNote(const ScoreNoteLabeler& note);
    // The same, and whether the note's inputs are those of note
    // GetNoteCount() (before the add) of other, compared while they are
    // fresh.
    bool AddNoteComparing(const ScoreNoteLabeler& note, const LabelInputs& other);
    // Reads note index again from note, and tells whether its inputs are
    // the ones it held. Whatever the note throws comes through, and leaves
    // the inputs of that index unusable (Clear them).
    bool ReadNoteAgain(size_t index, const ScoreNoteLabeler& note);
    // Bytes of notes read again lie past the others, and the ones they
    // replaced stay where they were until the inputs are packed: when those
    // are more than half of all, spare takes the inputs packed note after
    // note and gives its room.
    void PackIfSparse(LabelInputs& spare);
    void Reserve(size_t notes);
    void Clear();

    size_t GetNoteCount() const { return notes_.size(); }
    bool IsRest(size_t note) const { return notes_[note].rest; }
    uint64_t GetPhonemeCount(size_t note) const { return notes_[note].phonemes; }
    // The note's length in seconds, as its inputs hold it.
    double GetSeconds(size_t note) const { return notes_[note].seconds; }
    // The syllables of every note.
    uint64_t GetSyllableCount() const { return syllables_; }
    bool SameNote(size_t note, const LabelInputs& other, size_t otherNote) const;

private:
    // About what a sung note of one syllable of two phonemes takes.
    static constexpr size_t kBytesPerNote = 640;

    struct Note {
        size_t begin;
        size_t end;
        uint64_t phonemes;
        uint64_t syllables;
        double seconds;
        bool rest;
    };

    // Appends the note's bytes and gives what they say of it.
    Note Append(const ScoreNoteLabeler& note);

    std::string bytes_;
    std::vector<Note> notes_;
    // Bytes no note reads any more.
    size_t unread_ = 0;
    uint64_t syllables_ = 0;
};

}  // namespace nwsinger2
