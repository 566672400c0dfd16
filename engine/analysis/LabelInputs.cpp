#include "engine/analysis/LabelInputs.h"

#include <cstring>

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

void LabelInputs::AddNote(const ScoreNoteLabeler& note) {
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
        out.Flush();
        notes_.push_back(Note{bytes_.size(), phonemes, rest});
    } catch (...) {
        bytes_.resize(begin);
        throw;
    }
}

bool LabelInputs::AddNoteComparing(const ScoreNoteLabeler& note, const LabelInputs& other) {
    AddNote(note);
    const size_t added = notes_.size() - 1;
    return added < other.notes_.size() && SameNote(added, other, added);
}

void LabelInputs::Reserve(size_t notes) {
    notes_.reserve(notes);
    bytes_.reserve(notes * kBytesPerNote);
}

void LabelInputs::Clear() {
    bytes_.clear();
    notes_.clear();
}

bool LabelInputs::SameNote(size_t note, const LabelInputs& other, size_t otherNote) const {
    const size_t begin = Begin(note);
    const size_t size = notes_[note].end - begin;
    const size_t otherBegin = other.Begin(otherNote);
    if (other.notes_[otherNote].end - otherBegin != size) return false;
    return std::memcmp(bytes_.data() + begin, other.bytes_.data() + otherBegin, size) == 0;
}

}  // namespace nwsinger2
