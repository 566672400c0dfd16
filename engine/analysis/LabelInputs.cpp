/*
 * Turns each note into one stretch of bytes in a shared string, so that comparing two notes takes
 * a length check and a memcmp. Append writes the stretch and gives a record of its offsets;
 * AddNote stores that record, while ReadNoteAgain puts it in the old one's place if the bytes
 * differ. Replaced stretches stay in the string, counted in unread_, until PackIfSparse copies the
 * live ones out.
 */
#include "engine/analysis/LabelInputs.h"

#include <cstring>
#include <utility>

#include "engine/analysis/LabelInputBytes.h"
#include "engine/analysis/ScoreNoteLabeler.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScoreSyllableLabeler.h"

namespace nwsinger2 {

namespace {

// What the syllables' and phonemes' SetLabel read, with the syllable's
// language code (its entries' tag); the phoneme's flags as they stand, since
// the overwrite mode is the label's.
void AppendSyllableInputs(LabelInputBytes& out, const ScoreSyllableLabeler& syllable) {
    out.Signed(syllable.GetLanguage());
    // The phoneme count goes ahead of the phonemes, so that the bytes of one syllable cannot run
    // into the next and still compare equal.
    out.Number(syllable.GetPhonemes().size());
    out.Number(syllable.GetIndex());
    out.Number(syllable.GetCount());
    out.Text(syllable.GetText());
    for (const ScorePhonemeLabeler& phoneme : syllable.GetPhonemes()) {
        out.Text(phoneme.GetKind());
        out.Text(phoneme.GetPhoneme());
        out.Number(phoneme.GetFlags());
        out.Number(phoneme.GetIndex());
        out.Number(phoneme.GetCount());
        out.Number(phoneme.GetDistanceFromVowel());
        out.Number(phoneme.GetDistanceToVowel());
    }
}

}  // namespace

LabelInputs::Note LabelInputs::Append(const ScoreNoteLabeler& note) {
    const size_t begin = bytes_.size();
    try {
        const bool rest = note.IsRest();
        note.AppendLabelInputs(bytes_);
        LabelInputBytes out(bytes_);
        uint64_t phonemes = 0;
        for (const ScoreSyllableLabeler& syllable : note.GetSyllables()) {
            AppendSyllableInputs(out, syllable);
            phonemes += syllable.GetPhonemes().size();
        }
        // The end offset is read from bytes_ before the writer's destructor runs, so buffered
        // bytes must be in the string by now.
        out.Flush();
        return Note{begin, bytes_.size(), phonemes, note.GetSyllableCount(), note.GetPosition().GetSeconds(), rest};
    } catch (...) {
        // The writer is destroyed, and has flushed, before this handler runs, so the cut takes its
        // last bytes too.
        bytes_.resize(begin);
        throw;
    }
}

void LabelInputs::AddNote(const ScoreNoteLabeler& note) {
    const Note added = Append(note);
    try {
        notes_.push_back(added);
        syllables_ += added.syllables;
    } catch (...) {
        bytes_.resize(added.begin);
        throw;
    }
}

bool LabelInputs::AddNoteComparing(const ScoreNoteLabeler& note, const LabelInputs& other) {
    AddNote(note);
    const size_t added = notes_.size() - 1;
    return added < other.notes_.size() && SameNote(added, other, added);
}

// The new bytes go past the others and are compared with the old; equal, they
// go again.
bool LabelInputs::ReadNoteAgain(size_t index, const ScoreNoteLabeler& note) {
    Note& old = notes_.at(index);
    // Append may move the string's storage but leaves notes_ alone, so old stays valid and both
    // stretches are reached by offset afterwards.
    const Note read = Append(note);
    const size_t size = read.end - read.begin;
    if (size == old.end - old.begin && std::memcmp(bytes_.data() + old.begin, bytes_.data() + read.begin, size) == 0) {
        bytes_.resize(read.begin);
        return true;
    }
    unread_ += old.end - old.begin;
    syllables_ = syllables_ - old.syllables + read.syllables;
    old = read;
    return false;
}

void LabelInputs::PackIfSparse(LabelInputs& spare) {
    // Exactly half is still left alone: of 1000 bytes, 500 unread stay and 501 are packed.
    if (unread_ <= bytes_.size() / 2) return;
    spare.Clear();
    spare.bytes_.reserve(bytes_.size() - unread_);
    spare.notes_.reserve(notes_.size());
    for (const Note& note : notes_) {
        Note packed = note;
        packed.begin = spare.bytes_.size();
        spare.bytes_.append(bytes_, note.begin, note.end - note.begin);
        packed.end = spare.bytes_.size();
        spare.notes_.push_back(packed);
    }
    // Nothing of this object changes until the copy is complete, so a failed allocation leaves it
    // as it was. The syllable total stays, since the notes are the same.
    std::swap(bytes_, spare.bytes_);
    std::swap(notes_, spare.notes_);
    unread_ = 0;
    spare.Clear();
}

void LabelInputs::Reserve(size_t notes) {
    notes_.reserve(notes);
    bytes_.reserve(notes * kBytesPerNote);
}

void LabelInputs::Clear() {
    bytes_.clear();
    notes_.clear();
    unread_ = 0;
    syllables_ = 0;
}

// Both indices must be in range, as neither is checked here.
bool LabelInputs::SameNote(size_t note, const LabelInputs& other, size_t otherNote) const {
    const Note& mine = notes_[note];
    const Note& theirs = other.notes_[otherNote];
    const size_t size = mine.end - mine.begin;
    if (theirs.end - theirs.begin != size) return false;
    return std::memcmp(bytes_.data() + mine.begin, other.bytes_.data() + theirs.begin, size) == 0;
}

}  // namespace nwsinger2
