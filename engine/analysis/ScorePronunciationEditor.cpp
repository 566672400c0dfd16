/*
 * Buffers incoming notes through TemporalScore and, beside them, gathers each note and its tied
 * continuations into one group. Groups keep pointers to the buffered records, so stripping
 * brackets through a group changes the notes that are held. AddNote builds the groups in score
 * order, timing each from the end of the one before; ResetConversions works on them once the notes
 * are in.
 */
#include "engine/analysis/ScorePronunciationEditor.h"

#include <stdexcept>

#include "engine/core/ReserveForOneMore.h"
#include "engine/analysis/ScoreLabelPosition.h"
#include "engine/lyrics/PronunciationBrackets.h"
#include "engine/lyrics/ScoreConverter.h"

namespace nwsinger2 {

bool ScorePronunciationEditor::NotePronConv::IsRest() const {
    if (notes_.empty()) throw std::runtime_error("NotePronConv::IsRest() note is empty");
    return notes_.front()->GetValue().rest;
}

int32_t ScorePronunciationEditor::NotePronConv::GetLanguage() const {
    int32_t language = 0;
    size_t givers = 0;
    for (NotePronData* record : notes_) {
        if (record->GetValue().language == 0) continue;
        language = static_cast<int32_t>(record->GetValue().language);
        ++givers;
    }
    // Two parts that both give a language yield 0, even when it is the same one.
    return givers == 1 ? language : 0;
}

void ScorePronunciationEditor::NotePronConv::AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes,
                                                         int32_t language, const std::string& text) {
    syllables_.push_back({phonemes, language, text});
    converted_ = true;
}

void ScorePronunciationEditor::NotePronConv::AddNote(NotePronData& record) {
    notes_.push_back(&record);
    const ScoreNote& note = record.GetValue();
    if (note.rest) return;
    if (note.syllabic == ScoreSyllabic::kBegin) {
        // Folds the parts into one syllabic, starting from kSingle: begin then end gives kSingle,
        // a whole word, while end then begin gives kMiddle.
        syllabic_ = syllabic_ == ScoreSyllabic::kEnd ? ScoreSyllabic::kMiddle : ScoreSyllabic::kBegin;
    } else if (note.syllabic == ScoreSyllabic::kEnd) {
        syllabic_ = syllabic_ == ScoreSyllabic::kBegin ? ScoreSyllabic::kSingle : ScoreSyllabic::kEnd;
    } else if (note.syllabic == ScoreSyllabic::kMiddle && syllabic_ == ScoreSyllabic::kSingle) {
        syllabic_ = ScoreSyllabic::kMiddle;
    }
    if (note.breath) breath_ = true;
    if (!note.lyric.empty()) {
        accumulatedLyric_ += note.lyric;
        // Restarts from the full text of all parts, replacing whatever ApplyPronunciation left in
        // lyric_.
        lyric_ = accumulatedLyric_;
    }
}

bool ScorePronunciationEditor::NotePronConv::ApplyPronunciation(const ICharRange* charRange) {
    // Lists already filled mean the brackets were taken, so a repeated call changes nothing.
    if (!pronunciations_.empty()) return true;
    if (!ParsePronunciationBrackets(lyric_, pronunciations_, charRange)) return false;
    for (NotePronData* record : notes_) {
        if (!StripPronunciationBrackets(record->GetValue().lyric, charRange)) return false;
    }
    return true;
}

ScorePronunciationEditor::~ScorePronunciationEditor() {
    DeleteGroups();
}

void ScorePronunciationEditor::DeleteGroups() {
    for (NotePronConv* group : groups_) groupDeleter_.Delete(group);
    groups_.clear();
}

void ScorePronunciationEditor::SetEncoding(const std::string& encoding) {
    encoding_ = encoding;
    TemporalScore::SetEncoding(encoding);
}

void ScorePronunciationEditor::AddTempoMark(double tempo) {
    TemporalScore::AddTempoMark(tempo);
    tempo_ = tempo;
}

void ScorePronunciationEditor::AddNote(const ScoreNote& note) {
    NotePronData* record = AppendRecord(std::make_unique<NotePronData>(note));
    if (!tieOpen_ || note.rest) {
        const double start = groups_.empty() ? 0.0 : groups_.back()->GetEndTime();
        // Room is made before the group is created, so that push_back does not have to allocate
        // while nothing owns it yet.
        ReserveForOneMore(groups_);
        groups_.push_back(new NotePronConv(start));
    }
    NotePronConv& group = *groups_.back();
    group.AddNote(*record);
    // Parts add up: 0.5 s tied to 0.25 s in a group starting at 1.0 ends at 1.75.
    group.ExtendTo(group.GetEndTime() + ScoreLabelPosition::TicksToSeconds(note.duration, tempo_));
    if (note.rest) {
        tieOpen_ = false;
    } else {
        // Stop comes before start, so a middle note carrying both keeps the tie open for the next
        // one.
        if (note.tieStop) tieOpen_ = false;
        if (note.tieStart) tieOpen_ = true;
    }
}

void ScorePronunciationEditor::ClearData() {
    encoding_.clear();
    // Groups go before the base clears, since they point at its records.
    DeleteGroups();
    tieOpen_ = false;
    TemporalScore::ClearData();
}

void ScorePronunciationEditor::ResetConversions(const ScoreConverter& converter) {
    const ICharRange* range = converter.GetCharRange(encoding_);
    for (NotePronConv* group : groups_) {
        // Drops only the lists; the notes keep their stripped lyrics.
        if (group->ApplyPronunciation(range)) group->ClearPronunciations();
    }
}

}  // namespace nwsinger2
