#include "engine/analysis/ScoreLabelMaker.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/analysis/KeptLabelLines.h"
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

std::vector<ScoreLabelMaker::Place> ScoreLabelMaker::ListPhonemes() const {
    std::vector<Place> places;
    const auto& notes = score_->GetNotes();
    for (size_t n = 0; n < notes.size(); ++n) {
        if (notes[n] == nullptr) throw std::runtime_error("ScoreLabelMaker::SetLabelData() : note is NULL");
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

// The song and note contexts are the same for every phoneme of a note, and
// the syllable contexts for every phoneme of a syllable: they are written once
// per note and once per syllable, and each entry starts from a copy of its
// syllable's contexts. The categories of the three stages never overlap, so
// the entries come out as if every entry were written from scratch.
void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat) const {
    MakeLabel(label, options, flagFormat, nullptr);
}

void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                KeptLabelLines& kept) const {
    MakeLabel(label, options, flagFormat, &kept);
}

// With a kept label, the inputs of every note are read first and each note
// whose entries can be taken gets them with its times; the others are
// written as without one. A note whose inputs cannot be read fails again
// where its entries are written, so that failure only drops what is kept and
// lets the walk fail where it always did.
void ScoreLabelMaker::MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                                KeptLabelLines* kept) const {
    const std::vector<Place> places = ListPhonemes();
    const SongContexts song = MeasureSong();
    const uint64_t first = label.GetSize();
    label.Reserve(places.size());
    const KeptLabelLines::Form form{
        flagFormat,           options.phonemeOnly, options.overwriteMode, song.syllablesPerMeasure,
        song.notesPerMeasure, song.phrases};
    LabelInputs inputs;
    std::vector<size_t> matched;
    if (kept != nullptr) {
        try {
            inputs = kept->TakeSpareInputs();
            inputs.Reserve(score_->GetNotes().size());
            std::vector<char> sameAtStart;
            sameAtStart.reserve(score_->GetNotes().size());
            for (const ScoreNoteLabeler* note : score_->GetNotes())
                sameAtStart.push_back(inputs.AddNoteComparing(*note, kept->GetInputs()) ? 1 : 0);
            matched = kept->Match(form, inputs, sameAtStart);
        } catch (...) {
            kept->Clear();
            kept = nullptr;
        }
    }
    const auto& notes = score_->GetNotes();
    double running = 0.0;
    double noteStart = 0.0;
    const SingerLabelWriter blank;
    SingerLabelWriter noteWriter;
    SingerLabelWriter syllableWriter;
    NeighbourNoteContexts neighbours;
    uint64_t keptEntry = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        LabelTime time;
        if (options.timeMode != LabelOutputOptions::kNoTimes) {
            if (place.firstOfNote) {
                time.begin = running;
                noteStart = running;
                running += notes[place.note]->GetPosition().GetSeconds();
            } else if (options.timeMode == LabelOutputOptions::kEveryPhoneme) {
                time.begin = noteStart;
            }
            if (place.lastOfNote || options.timeMode == LabelOutputOptions::kEveryPhoneme) time.end = running;
        }
        const bool newNote = i == 0 || place.note != places[i - 1].note;
        if (newNote) keptEntry = 0;
        const size_t keptNote = kept != nullptr ? matched[place.note] : KeptLabelLines::kNone;
        if (keptNote != KeptLabelLines::kNone) {
            label.AddShared(kept->GetEntries(), kept->GetEntryIndex(keptNote, keptEntry++),
                            place.syllable->GetLanguage(), time);
            continue;
        }
        if (newNote) {
            noteWriter = blank;
            SetNoteData(noteWriter, song, place.note, neighbours);
        }
        if (newNote || place.syllable != places[i - 1].syllable) {
            syllableWriter = noteWriter;
            SetSyllableData(syllableWriter, place);
        }
        SingerLabelWriter writer(syllableWriter);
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
    if (kept != nullptr) {
        label.Tidy();
        kept->Replace(form, std::move(inputs), label, first, matched);
    }
}

ScoreLabelMaker::SongContexts ScoreLabelMaker::MeasureSong() const {
    uint64_t syllables = 0;
    for (const ScoreNoteLabeler* note : score_->GetNotes()) syllables += note->GetSyllableCount();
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
