#include <algorithm>

#include "engine/analysis/LabelInputChanges.h"
#include "engine/analysis/ScoreEventRecord.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/lyrics/ScoreConverter.h"

namespace nwsinger2 {

namespace {

// One note of the converters' phrase walk: a rest ends the phrase unless a
// word is open across it; the phrase after starts afresh when no word is open
// after the note either.
struct PhraseStep {
    bool wordOpen = false;
    bool cut = false;
};

bool ReadsPhrase(const ScoreNoteLabeler& note, const std::vector<const ScoreNoteGroup*>& phrases) {
    for (const ScoreNoteGroup* phrase : phrases) {
        if (note.GetPhrase() == phrase || note.GetPreviousPhrase() == phrase || note.GetNextPhrase() == phrase)
            return true;
    }
    return false;
}

PhraseStep StepOver(const ScoreNoteLabeler& note, bool wordOpenBefore) {
    const ScoreSyllabic syllabic = note.GetSyllabic();
    const bool keep = wordOpenBefore && syllabic != ScoreSyllabic::kEnd;
    PhraseStep step;
    step.wordOpen = syllabic == ScoreSyllabic::kBegin ? true : keep;
    step.cut = note.IsRest() && !keep && !step.wordOpen;
    return step;
}

}  // namespace

void StructuredScore::MeasurePhraseCuts() {
    cuts_.assign(notes_.size() + 1, 0);
    wordOpen_.assign(notes_.size(), 0);
    cuts_[0] = 1;
    cuts_[notes_.size()] = 1;
    bool open = false;
    for (size_t i = 0; i < notes_.size(); ++i) {
        const PhraseStep step = StepOver(*notes_[i], open);
        open = step.wordOpen;
        wordOpen_[i] = open ? 1 : 0;
        if (step.cut) cuts_[i + 1] = 1;
    }
}

// Only a place that starts a phrase afresh both before and after the change
// bounds a run: the notes either side were converted in phrases that end there.
void StructuredScore::MeasurePhraseCutsAgain(size_t first, size_t last, std::vector<uint8_t>& cuts) {
    bool open = first > 0 && wordOpen_[first - 1] != 0;
    for (size_t i = first; i < notes_.size(); ++i) {
        const PhraseStep step = StepOver(*notes_[i], open);
        const bool sameAsBefore = (wordOpen_[i] != 0) == step.wordOpen;
        open = step.wordOpen;
        wordOpen_[i] = open ? 1 : 0;
        const bool cut = step.cut || i + 1 == notes_.size();
        if (!cut) cuts[i + 1] = 0;
        cuts_[i + 1] = cut ? 1 : 0;
        // Past the changed notes, the walk goes on as before once it is in the same state.
        if (i >= last && sameAsBefore) break;
    }
}

void StructuredScore::RelinkPitch(ScoreNoteLabeler& note) {
    ScoreNoteLabeler* before = note.GetPrevious();
    while (before != nullptr && before->IsRest()) before = before->GetPrevious();
    ScoreNoteLabeler* after = note.GetNext();
    while (after != nullptr && after->IsRest()) after = after->GetNext();
    if (before != nullptr) {
        note.SetPitchFromPrevious(before->GetPitch());
        before->SetPitchToNext(note.GetPitch());
    }
    if (after != nullptr) {
        after->SetPitchFromPrevious(note.GetPitch());
        note.SetPitchToNext(after->GetPitch());
    }
}

size_t StructuredScore::CountPhonemes(size_t first, size_t last) const {
    size_t count = 0;
    for (size_t i = first; i < last; ++i) {
        for (const ScoreSyllableLabeler& syllable : notes_[i]->GetSyllables()) count += syllable.GetPhonemes().size();
    }
    return count;
}

bool StructuredScore::SpliceContents(const ScoreEventRecord& record, const std::vector<size_t>& changed,
                                     const std::vector<size_t>& converted, ScoreConverter& converter,
                                     KeptPhraseConversions* kept, std::vector<SplicedRun>& runs) {
    runs.clear();
    if (!fixed_ || cuts_.size() != notes_.size() + 1) return false;
    for (size_t index : changed) {
        const ScoreEventRecord::Note& note = record.GetNote(index);
        notes_.at(note.labelNote)->ReplacePartContents(note.part, note.pitch, note.syllabic, note.language, note.lyric);
    }
    for (size_t index : changed) RelinkPitch(*notes_[record.GetNote(index).labelNote]);
    if (converted.empty()) return true;

    const ICharRange* charRange = converter.GetCharRange(encoding_);
    for (size_t labelNote : converted) {
        ScoreNoteLabeler& note = *notes_[labelNote];
        note.SummariseContents();
        note.ApplyPronunciation(charRange);
    }
    // Bounds that start a phrase afresh before the change and after it alike.
    std::vector<uint8_t> cuts = cuts_;
    MeasurePhraseCutsAgain(converted.front(), converted.back(), cuts);
    for (size_t labelNote : converted) {
        size_t first = labelNote;
        while (cuts[first] == 0) --first;
        size_t last = labelNote + 1;
        while (cuts[last] == 0) ++last;
        if (!runs.empty() && first <= runs.back().last) {
            runs.back().last = std::max(runs.back().last, last);
        } else {
            runs.push_back({first, last, 0});
        }
    }

    ConvertableList convertables;
    for (SplicedRun& run : runs) {
        run.phonemesBefore = CountPhonemes(run.first, run.last);
        const ScoreNoteGroup* lastPhrase = nullptr;
        for (size_t i = run.first; i < run.last; ++i) {
            ScoreNoteLabeler& note = *notes_[i];
            if (note.IsRest()) continue;
            total_ -= note.ForgetConversion();
            if (note.GetPhrase() != lastPhrase) ++run.phrases;
            lastPhrase = note.GetPhrase();
        }
        const auto first = notes_.begin() + static_cast<std::ptrdiff_t>(run.first);
        convertables.assign(first, first + static_cast<std::ptrdiff_t>(run.last - run.first));
        converter.ConvertAgain(encoding_, convertables.cbegin(), convertables.cend(), kept);
        for (size_t i = run.first; i + 1 < run.last; ++i) {
            if (notes_[i]->IsRest() || notes_[i + 1]->IsRest()) continue;
            endings_.EndBeforeSungNote(*notes_[i]);
        }
        for (size_t i = run.first; i < run.last; ++i) {
            ScoreNoteLabeler& note = *notes_[i];
            if (note.IsRest()) continue;
            note.IndexSyllables();
            total_ += note.GetSyllableCount();
        }
    }
    return true;
}

// A changed note's parts change what it hands a label, and its pitch the
// steps of its sung neighbours. A run converted again changes its notes'
// syllables and phonemes, and the syllable counts of the phrases its sung
// notes belong to, which every note of those phrases reads as its own
// phrase's size and the notes from the phrase before to the phrase after as
// their next or previous phrase's: a phrase lies wholly in one run, and the
// notes that read it lie together around it.
void StructuredScore::ListLabelInputChanges(const ScoreEventRecord& record, const std::vector<size_t>& changed,
                                            const std::vector<SplicedRun>& runs, LabelInputChanges& changes) const {
    const size_t count = notes_.size();
    for (size_t index : changed) {
        const size_t note = record.GetNote(index).labelNote;
        size_t first = note;
        while (first > 0 && notes_[first - 1]->IsRest()) --first;
        if (first > 0) --first;
        size_t last = note + 1;
        while (last < count && notes_[last]->IsRest()) ++last;
        if (last < count) ++last;
        changes.Add(first, last);
    }
    std::vector<const ScoreNoteGroup*> phrases;
    for (const SplicedRun& run : runs) {
        phrases.clear();
        for (size_t i = run.first; i < run.last; ++i) {
            const ScoreNoteGroup* phrase = notes_[i]->GetPhrase();
            if (phrase != nullptr && (phrases.empty() || phrases.back() != phrase)) phrases.push_back(phrase);
        }
        size_t first = run.first;
        while (first > 0 && ReadsPhrase(*notes_[first - 1], phrases)) --first;
        size_t last = run.last;
        while (last < count && ReadsPhrase(*notes_[last], phrases)) ++last;
        changes.Add(first, last);
    }
}

namespace {

bool SameKey(const ScoreKey& x, const ScoreKey& y) {
    return x.GetMode() == y.GetMode() && x.GetFifths() == y.GetFifths();
}

}  // namespace

// A call opens a label note with the key in effect; a rest cut at a bar line
// hands its key to the part cut off, and the rest that closes a score ending
// on a sung note takes the key in effect after the last call. A label note
// that should have been cut off a listed one but held another key shows the
// list and the layout apart.
bool StructuredScore::TakeKeys(const ScoreEventRecord::Comparer& compared, LabelInputChanges& changes) {
    const size_t count = notes_.size();
    const auto take = [&](size_t i, const ScoreKey& key) {
        if (SameKey(notes_[i]->GetKey(), key)) return;
        notes_[i]->SetKey(key);
        changes.Add(i, i + 1);
    };
    // The label notes after first up to bound, all held the key was.
    const auto takeCutOff = [&](size_t first, size_t bound, const ScoreKey& was, const ScoreKey& key) {
        for (size_t i = first + 1; i < bound; ++i) {
            if (!SameKey(notes_[i]->GetKey(), was)) return false;
            take(i, key);
        }
        return true;
    };
    for (const ScoreEventRecord::KeyedLabelNote& opened : compared.GetKeyedLabelNotes()) {
        if (opened.labelNote >= count) return false;
        const ScoreNoteLabeler& note = *notes_[opened.labelNote];
        const size_t bound = std::min(opened.next, count);
        if (bound <= opened.labelNote) return false;
        const ScoreKey was = note.GetKey();
        take(opened.labelNote, opened.key);
        if (note.IsRest()) {
            if (!takeCutOff(opened.labelNote, bound, was, opened.key)) return false;
        } else if (opened.next != ScoreEventRecord::kNoLabelNote && bound != opened.labelNote + 1) {
            return false;
        }
    }
    const ScoreEventRecord::EndKey& end = compared.GetEndKey();
    if (!end.changed) return true;
    if (end.lastOpened == ScoreEventRecord::kNoLabelNote) return count == 0;
    if (end.lastOpened >= count) return false;
    if (notes_[end.lastOpened]->IsRest() || end.lastOpened + 1 == count) return true;
    const ScoreKey was = notes_[end.lastOpened + 1]->GetKey();
    take(end.lastOpened + 1, end.key);
    return takeCutOff(end.lastOpened + 1, count, was, end.key);
}

}  // namespace nwsinger2
