#include "engine/analysis/ScoreLabelMaker.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/analysis/KeptLabelLines.h"
#include "engine/analysis/LabelInputChanges.h"
#include "engine/analysis/LabelInputs.h"
#include "engine/analysis/NeighbourNoteContexts.h"
#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/ScoreNoteLabeler.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/analysis/SingerLabelWriter.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/SyllableLabel.h"

namespace nwsinger2 {

namespace {

constexpr char kSongCategory = 'j';
constexpr uint64_t kMostPerMeasure = 99;
// The current phoneme's symbol among the contexts.
constexpr uint64_t kLabelPhonemeContext = 3;

uint64_t PerMeasure(uint64_t count, uint64_t measures) {
    if (measures == 0) return 0;
    return std::min(count / measures, kMostPerMeasure);
}

}  // namespace

std::vector<ScoreLabelMaker::Place> ScoreLabelMaker::ListPhonemes(size_t first, size_t last) const {
    std::vector<Place> places;
    const auto& notes = score_->GetNotes();
    for (size_t n = first; n < last; ++n) {
        const auto& syllables = notes[n]->GetSyllables();
        for (size_t s = 0; s < syllables.size(); ++s) {
            const auto& phonemes = syllables[s].GetPhonemes();
            for (size_t p = 0; p < phonemes.size(); ++p) {
                places.push_back(Place{n, &syllables[s], &phonemes[p], s == 0 && p == 0,
                                       s + 1 == syllables.size() && p + 1 == phonemes.size()});
            }
        }
    }
    return places;
}

namespace {

uint64_t CountSyllables(const std::vector<ScoreNoteLabeler*>& notes) {
    uint64_t syllables = 0;
    for (const ScoreNoteLabeler* note : notes) syllables += note->GetSyllableCount();
    return syllables;
}

uint64_t NotePhonemeCount(const ScoreNoteLabeler& note) {
    uint64_t count = 0;
    for (const ScoreSyllableLabeler& syllable : note.GetSyllables()) count += syllable.GetPhonemes().size();
    return count;
}

// The times of a phoneme of a note of seconds, the first phoneme's moving
// running on to the note's end.
LabelTime PhonemeTime(const ScoreLabelMaker::LabelOutputOptions& options, bool firstOfNote, bool lastOfNote,
                      double seconds, double& running, double& noteStart) {
    using Options = ScoreLabelMaker::LabelOutputOptions;
    LabelTime time;
    if (options.timeMode == Options::kNoTimes) return time;
    if (firstOfNote) {
        time.begin = running;
        noteStart = running;
        running += seconds;
    } else if (options.timeMode == Options::kEveryPhoneme) {
        time.begin = noteStart;
    }
    if (lastOfNote || options.timeMode == Options::kEveryPhoneme) time.end = running;
    return time;
}

// Sets the times PhonemeTime gives the phonemes of a note of seconds, whose
// entries start at at and have no times yet: between the note's ends there
// are none to set unless every phoneme has them.
void SetNoteTimes(AnalyzedLabel& label, const ScoreLabelMaker::LabelOutputOptions& options, uint64_t at,
                  uint64_t phonemes, double seconds, double& running) {
    const bool everyPhoneme = options.timeMode == ScoreLabelMaker::LabelOutputOptions::kEveryPhoneme;
    double noteStart = 0.0;
    for (uint64_t p = 0; p < phonemes; ++p) {
        const bool firstOfNote = p == 0;
        const bool lastOfNote = p + 1 == phonemes;
        if (firstOfNote || lastOfNote || everyPhoneme)
            label.SetTime(at + p, PhonemeTime(options, firstOfNote, lastOfNote, seconds, running, noteStart));
    }
}

}  // namespace

struct ScoreLabelMaker::Writing {
    const SingerLabelWriter blank;
    SingerLabelWriter note;
    SingerLabelWriter syllable;
    NeighbourNoteContexts neighbours;
};

// The song and note contexts are the same for every phoneme of a note, and
// the syllable contexts for every phoneme of a syllable: they are written once
// per note and once per syllable, and each entry starts from a copy of its
// syllable's contexts. The categories of the three stages never overlap, so
// the entries come out as if every entry were written from scratch.
void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat) const {
    MakeLabel(label, options, flagFormat, nullptr, nullptr);
}

void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                KeptLabelLines& kept) const {
    MakeLabel(label, options, flagFormat, &kept, nullptr);
}

void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                KeptLabelLines& kept, const LabelInputChanges& changes) const {
    MakeLabel(label, options, flagFormat, &kept, &changes);
}

// With a kept label, the inputs of every note are read first (or, where the
// changes since the kept label's score are known, of the notes they list) and
// each note whose entries can be taken gets them with its times; the others
// are written as without one. A note whose inputs cannot be read fails again
// where its entries are written, so that failure only drops what is kept and
// lets the walk fail where it always did.
void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                KeptLabelLines* kept, const LabelInputChanges* changes) const {
    const auto& notes = score_->GetNotes();
    for (const ScoreNoteLabeler* note : notes) {
        if (note == nullptr) throw std::runtime_error("ScoreLabelMaker::SetLabelData() : note is NULL");
    }
    const uint64_t first = label.GetSize();
    LabelInputs inputs;
    std::vector<char> sameAtStart;
    // Every note's inputs as they stand, once read.
    const LabelInputs* read = nullptr;
    bool changesOnly = false;
    if (kept != nullptr) {
        try {
            if (changes != nullptr && kept->IsKeptSince(*changes, notes.size())) {
                changesOnly = true;
                kept->ReadChanges(notes, *changes);
                read = &kept->GetInputs();
            } else {
                inputs = kept->TakeSpareInputs();
                inputs.Reserve(notes.size());
                sameAtStart.reserve(notes.size());
                for (const ScoreNoteLabeler* note : notes)
                    sameAtStart.push_back(inputs.AddNoteComparing(*note, kept->GetInputs()) ? 1 : 0);
                read = &inputs;
            }
        } catch (...) {
            kept->Clear();
            kept = nullptr;
            read = nullptr;
            changesOnly = false;
        }
    }
    // The inputs count every note's syllables.
    const SongContexts song =
        MeasureSong(read != nullptr ? read->GetSyllableCount() : CountSyllables(score_->GetNotes()));
    const KeptLabelLines::Form form{
        flagFormat,           options.phonemeOnly, options.overwriteMode, song.syllablesPerMeasure,
        song.notesPerMeasure, song.phrases};
    std::vector<size_t> matched;
    std::vector<KeptLabelLines::NoteSpan> changedSpans;
    bool aroundChanges = false;
    if (kept != nullptr) {
        try {
            if (changesOnly && first == 0 && kept->KeepsTimesOf(form, options.timeMode)) {
                changedSpans = kept->ListChangedSpans();
                aroundChanges = true;
            } else {
                matched = changesOnly ? kept->MatchChanges(form) : kept->Match(form, inputs, sameAtStart);
            }
        } catch (...) {
            kept->Clear();
            kept = nullptr;
            read = nullptr;
            changesOnly = false;
        }
    }
    if (aroundChanges) {
        try {
            MakeAroundChanges(label, options, flagFormat, song, form, *kept, changedSpans, changes->GetState());
        } catch (...) {
            kept->Clear();
            throw;
        }
        return;
    }
    if (read != nullptr) {
        uint64_t phonemes = 0;
        for (size_t n = 0; n < notes.size(); ++n) phonemes += read->GetPhonemeCount(n);
        label.Reserve(phonemes);
    }
    try {
        double running = 0.0;
        Writing writing;
        for (size_t n = 0; n < notes.size();) {
            const size_t keptNote = kept != nullptr ? matched[n] : KeptLabelLines::kNone;
            if (keptNote == KeptLabelLines::kNone) {
                size_t last = n + 1;
                while (last < notes.size() && (kept == nullptr || matched[last] == KeptLabelLines::kNone)) ++last;
                WriteNotes(label, options, flagFormat, song, n, last, running, writing);
                n = last;
                continue;
            }
            // Taken notes whose kept entries follow one another are added as
            // one run, their times then set note by note.
            const uint64_t firstEntry = kept->GetEntryIndex(keptNote, 0);
            uint64_t runEntries = read->GetPhonemeCount(n);
            size_t last = n + 1;
            while (last < notes.size() && matched[last] != KeptLabelLines::kNone &&
                   kept->GetEntryIndex(matched[last], 0) == firstEntry + runEntries) {
                runEntries += read->GetPhonemeCount(last);
                ++last;
            }
            uint64_t at = label.GetSize();
            label.AddSharedRun(kept->GetEntries(), firstEntry, runEntries);
            for (; n < last; ++n) {
                const uint64_t phonemes = read->GetPhonemeCount(n);
                if (options.timeMode != LabelOutputOptions::kNoTimes)
                    SetNoteTimes(label, options, at, phonemes, read->GetSeconds(n), running);
                at += phonemes;
            }
        }
        if (kept != nullptr) {
            label.Tidy();
            if (changesOnly) {
                kept->KeepChanges(form, options.timeMode, label, first, matched, changes->GetState());
            } else {
                kept->Replace(form, options.timeMode, std::move(inputs), label, first, matched,
                              changes != nullptr ? changes->GetState() : 0);
            }
        }
    } catch (...) {
        // The kept inputs were read again for this score.
        if (changesOnly) kept->Clear();
        throw;
    }
}

// The kept entries lie as the notes do, so that the notes between changed
// spans are taken as one run each, with the times they hold wherever the
// notes before them end where they did: the notes' lengths are among their
// inputs, so that a run starting at the time it started ends at the time it
// ended.
void ScoreLabelMaker::MakeAroundChanges(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                        const SongContexts& song, const KeptLabelLines::Form& form,
                                        KeptLabelLines& kept, const std::vector<KeptLabelLines::NoteSpan>& changed,
                                        uint64_t state) const {
    const size_t count = score_->GetNotes().size();
    label.HoldStoresOf(kept.GetEntries());
    label.Reserve(kept.CountEntriesAround(changed));
    double running = 0.0;
    Writing writing;
    size_t next = 0;
    for (const KeptLabelLines::NoteSpan& span : changed) {
        AddKeptNotes(label, options, kept, next, span.first, running);
        WriteNotes(label, options, flagFormat, song, span.first, span.last, running, writing);
        next = span.last;
    }
    AddKeptNotes(label, options, kept, next, count, running);
    label.Tidy();
    kept.KeepAround(form, options.timeMode, label, changed, state);
}

void ScoreLabelMaker::AddKeptNotes(AnalyzedLabel& label, const LabelOutputOptions& options, const KeptLabelLines& kept,
                                   size_t first, size_t last, double& running) {
    const uint64_t from = kept.GetEntryIndex(first, 0);
    const uint64_t to = kept.GetEntryIndex(last, 0);
    if (from == to) return;
    const AnalyzedLabel& entries = kept.GetEntries();
    const uint64_t at = label.GetSize();
    label.AddHeldRun(entries, from, to - from);
    if (options.timeMode == LabelOutputOptions::kNoTimes) return;
    const double keptStart = entries.GetBeginTime(from);
    if (std::memcmp(&keptStart, &running, sizeof running) == 0) {
        running = entries.GetEndTime(to - 1);
        return;
    }
    const LabelInputs& inputs = kept.GetInputs();
    uint64_t entry = at;
    for (size_t n = first; n < last; ++n) {
        const uint64_t phonemes = inputs.GetPhonemeCount(n);
        SetNoteTimes(label, options, entry, phonemes, inputs.GetSeconds(n), running);
        entry += phonemes;
    }
}

void ScoreLabelMaker::WriteNotes(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                 const SongContexts& song, size_t first, size_t last, double& running,
                                 Writing& writing) const {
    const auto& notes = score_->GetNotes();
    // With the phonemes either side that the phoneme contexts read.
    size_t from = first;
    for (uint64_t wanted = KeptLabelLines::kPhonemesEitherSide; wanted > 0 && from > 0;) {
        --from;
        wanted -= std::min(wanted, NotePhonemeCount(*notes[from]));
    }
    size_t to = last;
    for (uint64_t wanted = KeptLabelLines::kPhonemesEitherSide; wanted > 0 && to < notes.size(); ++to)
        wanted -= std::min(wanted, NotePhonemeCount(*notes[to]));
    const std::vector<Place> places = ListPhonemes(from, to);
    if (first == 0 && last == notes.size()) label.Reserve(places.size());
    double noteStart = 0.0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        if (place.note < first || place.note >= last) continue;
        const LabelTime time =
            PhonemeTime(options, place.firstOfNote, place.lastOfNote,
                        place.firstOfNote ? notes[place.note]->GetPosition().GetSeconds() : 0.0, running, noteStart);
        const bool newNote = i == 0 || place.note != places[i - 1].note;
        if (newNote) {
            writing.note = writing.blank;
            SetNoteData(writing.note, song, place.note, writing.neighbours);
        }
        if (newNote || place.syllable != places[i - 1].syllable) {
            writing.syllable = writing.note;
            SetSyllableData(writing.syllable, place);
        }
        SingerLabelWriter writer(writing.syllable);
        SetPhonemeData(writer, places, i, flagFormat, options.overwriteMode);
        const int32_t tag = place.syllable->GetLanguage();
        if (options.phonemeOnly) {
            FixedLengthStringList phoneme;
            phoneme.Add(writer.GetContexts().Get(kLabelPhonemeContext));
            label.Add(std::move(phoneme), tag, time);
        } else {
            label.Add(writer.TakeContexts(), tag, time);
        }
    }
}

ScoreLabelMaker::SongContexts ScoreLabelMaker::MeasureSong(uint64_t syllables) const {
    const uint64_t measures = score_->GetMeasures().size();
    return SongContexts{PerMeasure(syllables, measures), PerMeasure(score_->GetNotes().size(), measures),
                        score_->GetPhrases().size()};
}

const ScoreNoteLabeler* ScoreLabelMaker::SungNeighbour(size_t note, int step) const {
    const auto& notes = score_->GetNotes();
    for (size_t i = note; step < 0 ? i > 0 : i + 1 < notes.size();) {
        i = step < 0 ? i - 1 : i + 1;
        if (!notes[i]->IsRest()) return notes[i];
    }
    return nullptr;
}

const ScoreSyllableLabeler* ScoreLabelMaker::NeighbourSyllable(const Place& place, int step) const {
    const auto& syllables = score_->GetNotes()[place.note]->GetSyllables();
    size_t at = 0;
    while (at < syllables.size() && &syllables[at] != place.syllable) ++at;
    if (step < 0 && at > 0) return &syllables[at - 1];
    if (step > 0 && at + 1 < syllables.size()) return &syllables[at + 1];
    const ScoreNoteLabeler* neighbour = SungNeighbour(place.note, step);
    if (neighbour == nullptr || neighbour->GetSyllables().empty()) return nullptr;
    return step < 0 ? &neighbour->GetSyllables().back() : &neighbour->GetSyllables().front();
}

void ScoreLabelMaker::SetNoteData(ISingerLabelWriter& writer, const SongContexts& song, size_t note,
                                  NeighbourNoteContexts& neighbours) const {
    writer.SetNumber(kSongCategory, 1, song.syllablesPerMeasure);
    writer.SetNumber(kSongCategory, 2, song.notesPerMeasure);
    writer.SetNumber(kSongCategory, 3, song.phrases);

    NoteLabel noteLabel(writer);
    score_->GetNotes()[note]->SetLabel(noteLabel);
    if (const ScoreNoteLabeler* previous = SungNeighbour(note, -1))
        neighbours.Write(writer, PrevNoteLabel::kCategory, *previous);
    if (const ScoreNoteLabeler* next = SungNeighbour(note, 1))
        neighbours.Write(writer, NextNoteLabel::kCategory, *next);
}

void ScoreLabelMaker::SetSyllableData(ISingerLabelWriter& writer, const Place& place) const {
    CurrentSyllableLabel syllableLabel(writer);
    place.syllable->SetLabel(syllableLabel);
    if (const ScoreSyllableLabeler* previous = NeighbourSyllable(place, -1)) {
        PrevSyllableLabel label(writer);
        previous->SetLabel(label);
    }
    if (const ScoreSyllableLabeler* next = NeighbourSyllable(place, 1)) {
        NextSyllableLabel label(writer);
        next->SetLabel(label);
    }
}

void ScoreLabelMaker::SetPhonemeData(ISingerLabelWriter& writer, const std::vector<Place>& places, size_t index,
                                     int32_t flagFormat, int32_t overwriteMode) const {
    CurrentPhonemeLabel phonemeLabel(writer, flagFormat);
    places[index].phoneme->SetLabel(phonemeLabel, overwriteMode);
    for (int32_t offset : {-2, -1, 1, 2}) {
        const int64_t at = static_cast<int64_t>(index) + offset;
        if (at < 0 || at >= static_cast<int64_t>(places.size())) continue;
        PhonemeLabel label(writer, offset, flagFormat);
        places[static_cast<size_t>(at)].phoneme->SetLabel(label, overwriteMode);
    }
}

}  // namespace nwsinger2
