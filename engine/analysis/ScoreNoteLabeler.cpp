#include "engine/analysis/ScoreNoteLabeler.h"

#include <stdexcept>

#include "engine/lyrics/PronunciationBrackets.h"

namespace nwsinger2 {

namespace {

// Steps of the key's tonic for 0..11 fifths: 7 semitones per fifth.
constexpr int32_t kTonicSteps[] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
constexpr int32_t kKeyCount = 12;
// A minor key is read against its relative major, three semitones up.
constexpr int32_t kMinorShift = 3;

ScoreSyllabic CombineSyllabic(const ScoreSyllabic& result, const ScoreSyllabic& part) {
    if (part == ScoreSyllabic::kBegin)
        return result == ScoreSyllabic::kEnd ? ScoreSyllabic::kMiddle : ScoreSyllabic::kBegin;
    if (part == ScoreSyllabic::kEnd)
        return result == ScoreSyllabic::kBegin ? ScoreSyllabic::kSingle : ScoreSyllabic::kEnd;
    if (part == ScoreSyllabic::kMiddle && result == ScoreSyllabic::kSingle) return ScoreSyllabic::kMiddle;
    return result;
}

}  // namespace

ScoreNoteLabeler::ScoreNoteLabeler(const ScoreBeat& beat, const ScoreDynamics& dynamics, const ScoreKey& key)
    : beatText_(beat.ToString()), dynamicsText_(dynamics.GetCode()), beat_(beat), dynamics_(dynamics), key_(key) {
    Summarise();
}

bool ScoreNoteLabeler::IsRest() const {
    if (dataList_.empty()) throw std::runtime_error("ScoreNoteLabeler::IsRest() data_list_ is NULL");
    return rest_;
}

bool ScoreNoteLabeler::ApplyPronunciation(const ICharRange* charRange) {
    if (!pronunciations_.empty()) return true;
    return ParsePronunciationBrackets(lyric_, pronunciations_, charRange);
}

std::string ScoreNoteLabeler::GetLyric() const {
    if (dataList_.empty()) throw std::runtime_error("ScoreNoteLabeler::GetLyric() data_list_ is empty");
    return lyric_;
}

ScoreSyllabic ScoreNoteLabeler::GetSyllabic() const {
    if (dataList_.empty()) throw std::runtime_error("ScoreNoteLabeler::GetSyllabic() data_list_ is empty");
    return syllabic_;
}

bool ScoreNoteLabeler::HasBreath() const {
    return hasBreath_;
}

bool ScoreNoteLabeler::HasAccent() const {
    return hasAccent_;
}

bool ScoreNoteLabeler::HasStaccato() const {
    return hasStaccato_;
}

void ScoreNoteLabeler::AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                                   const std::string& text) {
    if (language == 0 && dataList_.empty()) {
        throw std::runtime_error("ScoreNoteLabeler::IsRest() data_list_ is NULL");
    }
    ScoreSyllableLabeler& syllable = syllables_.emplace_back(language, text);
    syllable.ReservePhonemes(phonemes.size());
    for (const ScorePhonemeInfo& info : phonemes) syllable.AddPhoneme(info);
    if (phrase_ != nullptr) phrase_->IncrementCount();
    if (language != 0) language_ = language;
}

void ScoreNoteLabeler::AddNote(const ScoreNote& note, double tempo) {
    const bool first = dataList_.empty();
    AddToSummary(dataList_.emplace_back(note, tempo), first);
    if (language_ == 0) language_ = static_cast<int32_t>(note.language);
    if (measure_ != nullptr) {
        ScoreLabelPosition length(note.duration, tempo);
        length.SetCount(0);
        measure_->AddSpan(length);
    }
}

void ScoreNoteLabeler::AddToSummary(const NoteData& data, bool first) {
    const ScoreNote& note = data.note;
    if (first) {
        rest_ = note.rest;
        syllabic_ = note.syllabic;
    } else {
        syllabic_ = CombineSyllabic(syllabic_, note.syllabic);
    }
    hasBreath_ = hasBreath_ || note.breath;
    hasAccent_ = hasAccent_ || note.accent;
    hasStaccato_ = hasStaccato_ || note.staccato;
    if (note.slurStart) {
        endsWithSlurStart_ = true;
    } else if (note.slurStop) {
        endsWithSlurStart_ = false;
    }
    if (note.slurStop) {
        endsWithSlurStop_ = true;
    } else if (note.slurStart) {
        endsWithSlurStop_ = false;
    }
    const PositionAdder add(length_);
    add(data);
    length_.SetCount(1);
    lyric_ += note.lyric;
}

void ScoreNoteLabeler::Summarise() {
    rest_ = false;
    hasBreath_ = false;
    hasAccent_ = false;
    hasStaccato_ = false;
    endsWithSlurStart_ = false;
    endsWithSlurStop_ = false;
    syllabic_ = ScoreSyllabic();
    length_ = ScoreLabelPosition();
    length_.SetCount(1);
    lyric_.clear();
    for (size_t i = 0; i < dataList_.size(); ++i) AddToSummary(dataList_[i], i == 0);
}

void ScoreNoteLabeler::SplitAt(ScoreNoteLabeler& other, uint64_t ticks) {
    std::vector<NoteData> kept;
    uint64_t start = 0;
    for (NoteData& data : dataList_) {
        const uint64_t duration = data.note.duration;
        if (start >= ticks) {
            other.AddNote(data.note, data.tempo);
        } else if (start + duration > ticks) {
            ScoreNote remainder = data.note;
            remainder.duration = start + duration - ticks;
            data.note.duration = ticks - start;
            other.AddNote(remainder, data.tempo);
            kept.push_back(std::move(data));
        } else {
            kept.push_back(std::move(data));
        }
        start += duration;
    }
    dataList_ = std::move(kept);
    Summarise();
}

const ScorePitch& ScoreNoteLabeler::GetPitch() const {
    if (dataList_.empty()) throw std::runtime_error("ScoreNoteLabeler::GetPitch() data_list_ is NULL");
    return dataList_.front().note.pitch;
}

ScoreLabelPosition ScoreNoteLabeler::GetPosition() const {
    return length_;
}

uint64_t ScoreNoteLabeler::GetDuration() const {
    return length_.GetTicks();
}

double ScoreNoteLabeler::GetTempo() const {
    double ticks = 0.0;
    double minutesTimesQuarterTicks = 0.0;
    for (const NoteData& data : dataList_) {
        const auto duration = static_cast<double>(data.note.duration);
        ticks += duration;
        minutesTimesQuarterTicks += duration / data.tempo;
    }
    return ticks / minutesTimesQuarterTicks;
}

std::string ScoreNoteLabeler::GetLastPhoneme() const {
    return syllables_.empty() ? std::string() : syllables_.back().GetLastPhoneme();
}

void ScoreNoteLabeler::AddPhoneme(const std::string& kind, const std::string& phoneme) {
    if (syllables_.empty() || syllables_.back().GetPhonemes().empty()) return;
    ScoreSyllableLabeler& last = syllables_.back();
    const uint32_t flags = last.GetPhonemes().front().GetFlags();
    last.AddPhoneme(ScorePhonemeInfo(kind, phoneme, flags));
}

void ScoreNoteLabeler::RemoveLastPhoneme() {
    if (!syllables_.empty()) syllables_.back().RemoveLastPhoneme();
}

bool ScoreNoteLabeler::EndsWithSlurStart() const {
    return endsWithSlurStart_;
}

bool ScoreNoteLabeler::EndsWithSlurStop() const {
    return endsWithSlurStop_;
}

int32_t ScoreNoteLabeler::IntervalTo(const ScorePitch& pitch) const {
    const ScorePitch& own = GetPitch();
    return (pitch.GetOctave() - own.GetOctave()) * ScorePitch::kStepsPerOctave + (pitch.GetStep() - own.GetStep());
}

void ScoreNoteLabeler::SetPitchFromPrevious(const ScorePitch& pitch) {
    pitchFromPrevious_ = IntervalTo(pitch);
    hasPitchFromPrevious_ = true;
}

void ScoreNoteLabeler::SetPitchToNext(const ScorePitch& pitch) {
    pitchToNext_ = IntervalTo(pitch);
    hasPitchToNext_ = true;
}

bool ScoreNoteLabeler::GetPitchFromPrevious(int32_t& semitones) const {
    semitones = pitchFromPrevious_;
    return hasPitchFromPrevious_;
}

bool ScoreNoteLabeler::GetPitchToNext(int32_t& semitones) const {
    semitones = pitchToNext_;
    return hasPitchToNext_;
}

void ScoreNoteLabeler::SetMeasure(ScoreLabelMeasure* measure) {
    measure_ = measure;
    if (measure == nullptr) {
        positionInMeasure_ = ScoreLabelPosition();
        return;
    }
    positionInMeasure_ = measure->GetSpan();
    ScoreLabelPosition oneNote;
    oneNote.SetCount(1);
    measure->AddSpan(oneNote);
}

void ScoreNoteLabeler::JoinGroup(ScoreNoteGroup* group, ScoreNoteGroup*& member, ScoreLabelPosition& position,
                                 const ScoreLabelPosition& added) {
    member = group;
    if (group == nullptr) {
        position = ScoreLabelPosition();
        return;
    }
    position = group->GetPosition();
    group->AddPosition(added);
}

void ScoreNoteLabeler::SetPhrase(ScoreNoteGroup* group) {
    JoinGroup(group, phrase_, positionInPhrase_, GetPosition());
}

void ScoreNoteLabeler::SetCrescendo(ScoreNoteGroup* group) {
    JoinGroup(group, crescendo_, positionInCrescendo_, GetPosition());
}

void ScoreNoteLabeler::SetDiminuendo(ScoreNoteGroup* group) {
    JoinGroup(group, diminuendo_, positionInDiminuendo_, GetPosition());
}

void ScoreNoteLabeler::IndexSyllables() {
    const uint64_t count = syllables_.size();
    for (uint64_t i = 0; i < count; ++i) {
        syllables_[i].SetIndex(i);
        syllables_[i].SetCount(count);
        syllables_[i].IndexPhonemes();
    }
}

void ScoreNoteLabeler::SetLabel(IScoreNoteLabel& label) const {
    const bool rest = IsRest();
    const int32_t key = key_.GetReducedFifths();
    if (!rest) {
        const ScorePitch& pitch = GetPitch();
        label.SetAbsolutePitch(pitch.ToString());
        if (key < 0 || key >= kKeyCount)
            throw std::runtime_error("ScoreNoteLabeler::SetLabel() fifths is out of range");
        const int32_t shift = key_.GetMode() == ScoreMode::kMinor ? kMinorShift : 0;
        int32_t relative = (pitch.GetStep() + shift - kTonicSteps[key]) % kKeyCount;
        if (relative < 0) relative += kKeyCount;
        label.SetRelativePitch(static_cast<uint64_t>(relative));
    }
    label.SetKey(static_cast<uint64_t>(key));
    label.SetBeat(beatText_);
    label.SetTempo(GetTempo());
    label.SetNumSyllables(syllables_.size());
    label.SetLength(GetPosition());
    if (measure_ != nullptr) label.SetPositionInMeasure(positionInMeasure_, measure_->GetSpan());
    if (phrase_ != nullptr) label.SetPositionInPhrase(positionInPhrase_, phrase_->GetPosition());
    label.SetSlurFromPrevious(slurBefore_);
    label.SetSlurToNext(slurAfter_);
    label.SetDynamics(dynamicsText_);
    if (toNextAccent_.GetCount() > 0) label.SetLengthToNextAccent(toNextAccent_);
    if (fromPreviousAccent_.GetCount() > 0) label.SetLengthFromPrevAccent(fromPreviousAccent_);
    if (toNextStaccato_.GetCount() > 0) label.SetLengthToNextStaccato(toNextStaccato_);
    if (fromPreviousStaccato_.GetCount() > 0) label.SetLengthFromPrevStaccato(fromPreviousStaccato_);
    if (crescendo_ != nullptr) label.SetPositionInCrescendo(positionInCrescendo_, crescendo_->GetPosition());
    if (diminuendo_ != nullptr) label.SetPositionInDiminuendo(positionInDiminuendo_, diminuendo_->GetPosition());
    if (!rest) {
        if (hasPitchFromPrevious_) label.SetPitchDifferenceFromPrevious(pitchFromPrevious_);
        if (hasPitchToNext_) label.SetPitchDifferenceToNext(pitchToNext_);
        label.SetAccent(HasAccent());
        label.SetStaccato(HasStaccato());
    }
    if (previousPhrase_ != nullptr) {
        label.SetPreviousPhraseSize(previousPhrase_->GetCount(), previousPhrase_->GetPosition().GetCount());
    }
    if (phrase_ != nullptr) label.SetCurrentPhraseSize(phrase_->GetCount(), phrase_->GetPosition().GetCount());
    if (nextPhrase_ != nullptr) {
        label.SetNextPhraseSize(nextPhrase_->GetCount(), nextPhrase_->GetPosition().GetCount());
    }
}

}  // namespace nwsinger2
