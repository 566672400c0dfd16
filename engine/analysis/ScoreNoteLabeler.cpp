/*
 * Builds one label note out of one or more score notes, its parts, and hands its contexts to a
 * label. Each added part is folded into running totals (length, lyric, flags, language) and into
 * the measure's span. SplitAt cuts the note in time and passes the tail to another labeler, along
 * with the storage and its tables if that one is empty. Joining a measure or group records the
 * position reached so far and then extends the shared object, so notes have to join in score
 * order. SetLabel reads those shared totals and belongs after the last join.
 */
#include "engine/analysis/ScoreNoteLabeler.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/analysis/LabelInputBytes.h"
#include "engine/analysis/LeftToRightTailSums.h"
#include "engine/lyrics/PronunciationBrackets.h"

namespace nwsinger2 {

namespace {

// Steps of the key's tonic for 0..11 fifths: 7 semitones per fifth.
constexpr int32_t kTonicSteps[] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
constexpr int32_t kKeyCount = 12;
// A minor key is read against its relative major, three semitones up.
constexpr int32_t kMinorShift = 3;

// An index that none of the four has comes back as single.
const ScoreSyllabic& SyllabicWithIndex(uint64_t index) {
    for (const ScoreSyllabic* syllabic :
         {&ScoreSyllabic::kSingle, &ScoreSyllabic::kBegin, &ScoreSyllabic::kEnd, &ScoreSyllabic::kMiddle}) {
        if (syllabic->GetIndex() == index) return *syllabic;
    }
    return ScoreSyllabic::kSingle;
}

// Negative zero equals 0.0 but is another starting point for a sum: -0.0 + -0.0 stays -0.0, while
// 0.0 + -0.0 gives 0.0.
bool IsPositiveZero(double value) {
    return value == 0.0 && !std::signbit(value);
}

// Folds the next part's syllabic into that of the parts before it. Begin, middle, end goes from
// begin to begin to single, since the word both starts and stops inside the note; end followed by
// begin gives middle. A single part leaves the result as it was.
uint64_t CombineSyllabic(uint64_t result, uint64_t part) {
    const uint64_t begin = ScoreSyllabic::kBegin.GetIndex();
    const uint64_t end = ScoreSyllabic::kEnd.GetIndex();
    const uint64_t middle = ScoreSyllabic::kMiddle.GetIndex();
    const uint64_t single = ScoreSyllabic::kSingle.GetIndex();
    if (part == begin) return result == end ? middle : begin;
    if (part == end) return result == begin ? single : end;
    if (part == middle && result == single) return middle;
    return result;
}

// Tails this short are summed part by part.
constexpr size_t kLongTail = 32;
constexpr size_t kNone = std::numeric_limits<size_t>::max();

// kNone is the largest size_t and would pass the comparison alone, so a mark that no part has must
// be ruled out first.
bool AtOrAfter(size_t index, size_t first) {
    return index != kNone && index >= first;
}

// A map of the four syllabics onto themselves, two bits each.
constexpr uint8_t kSameSyllabic = 0xE4;

// Entry s of the map sits in bits 2s and 2s + 1. For kSameSyllabic and syllabic 2, 0xE4 >> 4 is
// 0xE, whose low two bits are 2 again. Indices must stay below 4.
uint64_t Mapped(uint8_t map, uint64_t syllabic) {
    return (map >> (2 * syllabic)) & 3;
}

}  // namespace

// Built for one storage of parts, indexed as it is: [i] holds what the parts from i to
// the end add up to. The parts change only at the first of a tail, which is read from
// the storage itself, and only while a split cuts it.
struct ScoreNoteLabeler::Tails {
    // Works from the last part back to the first. The arrays have one entry more than there are
    // parts, the empty tail: no ticks, a map that changes nothing, no language. AccountTail can
    // therefore read entry first + 1 even when first is the last part.
    explicit Tails(const PartList& parts) : data(parts.data()), count(parts.size()), seconds(SecondsOf(parts)) {
        ticks.assign(count + 1, 0);
        syllabics.assign(count + 1, kSameSyllabic);
        languages.assign(count + 1, 0);
        for (size_t i = count; i-- > 0;) {
            const NoteData& part = parts[i];
            ticks[i] = ticks[i + 1] + part.duration;
            uint8_t map = 0;
            // Tries each of the four syllabics that may come before this part: the part is folded
            // in first, then the result goes through the map of the parts after it. This makes one
            // lookup equal to folding the whole tail.
            for (uint64_t before = 0; before < ScoreSyllabic::kCount; ++before) {
                const uint64_t after = Mapped(syllabics[i + 1], CombineSyllabic(before, part.syllabic.GetIndex()));
                map = static_cast<uint8_t>(map | (after << (2 * before)));
            }
            syllabics[i] = map;
            languages[i] = part.language != 0 ? part.language : languages[i + 1];
            // Walking backwards, the first hit is the highest index with the mark, so a tail
            // contains such a part exactly when this index is not before the tail's start.
            if (part.breath && lastBreath == kNone) lastBreath = i;
            if (part.accent && lastAccent == kNone) lastAccent = i;
            if (part.staccato && lastStaccato == kNone) lastStaccato = i;
            if ((part.slurStart || part.slurStop) && lastSlur == kNone) lastSlur = i;
            if (!part.lyric.empty() && lastLyric == kNone) lastLyric = i;
        }
    }

    // Ticks are integers and may be summed from the back, but the rounding of doubles depends on
    // the order of addition, so the seconds go separately to LeftToRightTailSums.
    static std::vector<double> SecondsOf(const PartList& parts) {
        std::vector<double> seconds;
        seconds.reserve(parts.size());
        for (const NoteData& part : parts) seconds.push_back(part.seconds);
        return seconds;
    }

    // Compares address and size, not contents. A move that hands over the storage keeps the tables
    // usable; if the lists' allocators differ, the parts land in new storage and the tables no
    // longer fit.
    bool Fits(const PartList& parts) const { return parts.data() == data && parts.size() == count; }

    const NoteData* data;
    size_t count;
    LeftToRightTailSums seconds;
    std::vector<uint64_t> ticks;
    // The syllabic a tail ends with, for each syllabic it starts from.
    std::vector<uint8_t> syllabics;
    // The first language that is set.
    std::vector<uint32_t> languages;
    size_t lastBreath = kNone;
    size_t lastAccent = kNone;
    size_t lastStaccato = kNone;
    size_t lastSlur = kNone;
    size_t lastLyric = kNone;
};

// The slot's members are defined here because its unique_ptr can destroy a Tails only where that
// type is complete.
ScoreNoteLabeler::TailsSlot::TailsSlot() = default;

// A copied labeler has its own storage of parts, which the other's tables do not describe, so the
// copy starts without any.
ScoreNoteLabeler::TailsSlot::TailsSlot(const TailsSlot&) {}

ScoreNoteLabeler::TailsSlot& ScoreNoteLabeler::TailsSlot::operator=(const TailsSlot& other) {
    if (this != &other) tails.reset();
    return *this;
}

ScoreNoteLabeler::TailsSlot::~TailsSlot() = default;

ScoreNoteLabeler::ScoreNoteLabeler(const ScoreBeat& beat, const ScoreDynamics& dynamics, const ScoreKey& key,
                                   std::pmr::memory_resource* storage)
    : syllables_(storage), dataList_(storage), beat_(beat), dynamics_(dynamics), key_(key) {
    // With no parts yet, this sets the length's note count to 1 and leaves the other totals empty.
    Summarise();
}

void ScoreNoteLabeler::ThrowWithoutParts(const char* text) {
    throw std::runtime_error(text);
}

// Pronunciations already found are kept and charRange is then not looked at. SummariseContents
// clears them, so that a replaced lyric is parsed again.
bool ScoreNoteLabeler::ApplyPronunciation(const ICharRange* charRange) {
    if (!pronunciations_.empty()) return true;
    return ParsePronunciationBrackets(lyric_, pronunciations_, charRange);
}

std::string ScoreNoteLabeler::GetLyric() const {
    if (!HasParts()) throw std::runtime_error("ScoreNoteLabeler::GetLyric() data_list_ is empty");
    return lyric_;
}

ScoreSyllabic ScoreNoteLabeler::GetSyllabic() const {
    if (!HasParts()) throw std::runtime_error("ScoreNoteLabeler::GetSyllabic() data_list_ is empty");
    return syllabic_;
}

// Adds one converted syllable and counts it in the phrase, if the note has joined one.
// ForgetConversion later takes off all syllables of the note, so the phrase's count balances only
// when the phrase was joined before the first syllable. A language of 0 leaves the note's language
// alone.
void ScoreNoteLabeler::AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                                   const std::string& text) {
    if (language == 0 && !HasParts()) {
        throw std::runtime_error("ScoreNoteLabeler::IsRest() data_list_ is NULL");
    }
    ScoreSyllableLabeler& syllable = syllables_.emplace_back(language, text);
    syllable.ReservePhonemes(phonemes.size());
    for (const ScorePhonemeInfo& info : phonemes) syllable.AddPhoneme(info);
    if (phrase_ != nullptr) phrase_->IncrementCount();
    if (language != 0) language_ = language;
}

ScoreNoteLabeler::NoteData::NoteData(const ScoreNote& note, double partTempo)
    : duration(note.duration),
      tempo(partTempo),
      seconds(ScoreLabelPosition::TicksToSeconds(note.duration, partTempo)),
      pitch(note.pitch),
      syllabic(note.syllabic),
      lyric(note.lyric),
      language(note.language),
      rest(note.rest),
      breath(note.breath),
      accent(note.accent),
      staccato(note.staccato),
      slurStart(note.slurStart),
      slurStop(note.slurStop) {}

// The seconds are stored, not worked out on reading, so they have to follow every change of the
// duration.
void ScoreNoteLabeler::NoteData::SetDuration(uint64_t ticks) {
    duration = ticks;
    seconds = ScoreLabelPosition::TicksToSeconds(ticks, tempo);
}

void ScoreNoteLabeler::AddNote(const ScoreNote& note, double tempo) {
    // The tables cover a fixed number of parts at a fixed address, and appending changes the first
    // and may change the second.
    tails_.tails.reset();
    // Has to be asked before the part goes in, as afterwards the note always has one.
    const bool first = !HasParts();
    Account(dataList_.emplace_back(note, tempo), first);
}

void ScoreNoteLabeler::Account(const NoteData& data, bool first) {
    AddToSummary(data, first);
    // The first part with a language decides; later parts do not replace it.
    if (language_ == 0) language_ = static_cast<int32_t>(data.language);
    // The count is 0 because SetMeasure has already counted the note once. A note of three parts
    // thus adds three lengths but one note to the span.
    if (measure_ != nullptr) measure_->AddSpan(ScoreLabelPosition(0, data.seconds, data.duration));
}

// Only the first part decides whether the note is a rest, and its syllabic replaces whatever stood
// there. Breath, accent and staccato stay set once any part has them. For slurs the last part with
// a mark decides both flags: a start followed by a stop leaves only the stop, and a part with both
// sets both.
inline void ScoreNoteLabeler::FlagFold::Add(const NoteData& facts, bool first) {
    if (first) {
        rest = facts.rest;
        syllabic = facts.syllabic.GetIndex();
    } else {
        syllabic = CombineSyllabic(syllabic, facts.syllabic.GetIndex());
    }
    breath = breath || facts.breath;
    accent = accent || facts.accent;
    staccato = staccato || facts.staccato;
    if (facts.slurStart) {
        endsWithSlurStart = true;
    } else if (facts.slurStop) {
        endsWithSlurStart = false;
    }
    if (facts.slurStop) {
        endsWithSlurStop = true;
    } else if (facts.slurStart) {
        endsWithSlurStop = false;
    }
}

// Takes over a whole storage of which only the parts from first on belong to this note; firstPart_
// hides the ones before. A split thus moves the list instead of copying its tail. The caller must
// make sure this note has no parts of its own, since the old list is replaced.
void ScoreNoteLabeler::TakeParts(PartList&& parts, std::unique_ptr<Tails>&& tails, size_t first) {
    dataList_ = std::move(parts);
    tails_.tails = std::move(tails);
    firstPart_ = first;
    const size_t end = dataList_.size();
    // Lengths that start from nothing take the parts' summed seconds in one
    // addition with the same result as part by part.
    const bool fromNothing = IsPositiveZero(length_.GetSeconds()) &&
                             (measure_ == nullptr || IsPositiveZero(measure_->GetSpan().GetSeconds()));
    if (!fromNothing) {
        // With seconds x already there, (x + a) + b can round differently from x + (a + b), so
        // each part is added by itself.
        for (size_t i = first; i < end; ++i) Account(dataList_[i], i == first);
    } else if (end - first >= kLongTail) {
        std::unique_ptr<Tails>& tails = tails_.tails;
        // Tables that came along with the storage are used again; otherwise they are built once
        // for all of it and can serve further splits.
        if (tails == nullptr || !tails->Fits(dataList_)) tails = std::make_unique<Tails>(dataList_);
        AccountTail(*tails, first);
    } else if (first < end) {
        // The same fold as Account for each part, but kept in locals and written back once.
        double seconds = 0.0;
        uint64_t ticks = 0;
        FlagFold flags = GetFlagFold();
        auto language = static_cast<uint32_t>(language_);
        bool lyrics = false;
        for (size_t i = first; i < end; ++i) {
            const NoteData& part = dataList_[i];
            seconds += part.seconds;
            ticks += part.duration;
            flags.Add(part, i == first);
            if (language == 0) language = part.language;
            lyrics = lyrics || !part.lyric.empty();
        }
        SetFlagFold(flags);
        language_ = static_cast<int32_t>(language);
        // Goes over the parts a second time only if one of them has a lyric.
        for (size_t i = first; lyrics && i < end; ++i) lyric_ += dataList_[i].lyric;
        const ScoreLabelPosition length(0, seconds, ticks);
        length_.Add(length);
        // However many parts it has, the label note counts as one.
        length_.SetCount(1);
        if (measure_ != nullptr) measure_->AddSpan(length);
    }
    // Once most of the storage lies before the parts, dropping it costs less
    // than what was split off.
    if (firstPart_ > end / 2) {
        // With 10 parts and first at 6, the 4 left move to the front; with first at 5 they stay.
        // Moving shifts the indices, so the tables have to go.
        dataList_.erase(dataList_.begin(), dataList_.begin() + static_cast<std::ptrdiff_t>(firstPart_));
        firstPart_ = 0;
        tails_.tails.reset();
    }
}

// What the loop over the parts in TakeParts folds together, read from the tails.
void ScoreNoteLabeler::AccountTail(Tails& tails, size_t first) {
    // The head comes from the list because SplitAt may have shortened it after the tables were
    // built; the tables are read only from first + 1 on.
    const NoteData& head = dataList_[first];
    FlagFold flags = GetFlagFold();
    flags.rest = head.rest;
    // The head's syllabic starts the fold, and the map of the parts after it gives the one the
    // tail ends with.
    flags.syllabic = Mapped(tails.syllabics[first + 1], head.syllabic.GetIndex());
    flags.breath = flags.breath || AtOrAfter(tails.lastBreath, first);
    flags.accent = flags.accent || AtOrAfter(tails.lastAccent, first);
    flags.staccato = flags.staccato || AtOrAfter(tails.lastStaccato, first);
    if (AtOrAfter(tails.lastSlur, first)) {
        // Copying both flags of the last marked part gives what FlagFold::Add would leave, as
        // earlier marks are overwritten there.
        flags.endsWithSlurStart = dataList_[tails.lastSlur].slurStart;
        flags.endsWithSlurStop = dataList_[tails.lastSlur].slurStop;
    }
    SetFlagFold(flags);
    if (language_ == 0)
        language_ = static_cast<int32_t>(head.language != 0 ? head.language : tails.languages[first + 1]);
    if (AtOrAfter(tails.lastLyric, first)) {
        for (size_t i = first; i < dataList_.size(); ++i) lyric_ += dataList_[i].lyric;
    }
    // If a part of 960 ticks was cut to 700 and one of 240 follows, this gives 700 + 240 = 940
    // ticks, though the table's own entry for first still includes the 960.
    const ScoreLabelPosition length(0, tails.seconds.SumFrom(first, head.seconds),
                                    head.duration + tails.ticks[first + 1]);
    length_.Add(length);
    length_.SetCount(1);
    if (measure_ != nullptr) measure_->AddSpan(length);
}

void ScoreNoteLabeler::AddToSummary(const NoteData& data, bool first) {
    AddFlagsToSummary(data, first);
    length_.Add(ScoreLabelPosition(1, data.seconds, data.duration));
    length_.SetCount(1);
    lyric_ += data.lyric;
}

ScoreNoteLabeler::FlagFold ScoreNoteLabeler::GetFlagFold() const {
    FlagFold fold;
    fold.rest = rest_;
    fold.breath = hasBreath_;
    fold.accent = hasAccent_;
    fold.staccato = hasStaccato_;
    fold.endsWithSlurStart = endsWithSlurStart_;
    fold.endsWithSlurStop = endsWithSlurStop_;
    fold.syllabic = syllabic_.GetIndex();
    return fold;
}

void ScoreNoteLabeler::SetFlagFold(const FlagFold& fold) {
    rest_ = fold.rest;
    hasBreath_ = fold.breath;
    hasAccent_ = fold.accent;
    hasStaccato_ = fold.staccato;
    endsWithSlurStart_ = fold.endsWithSlurStart;
    endsWithSlurStop_ = fold.endsWithSlurStop;
    syllabic_ = SyllabicWithIndex(fold.syllabic);
}

void ScoreNoteLabeler::AddFlagsToSummary(const NoteData& data, bool first) {
    FlagFold fold = GetFlagFold();
    fold.Add(data, first);
    SetFlagFold(fold);
}

// Rebuilds the totals from the parts alone. Unlike Account it leaves the language and the
// measure's span as they are, so it can run again without adding any length to the measure twice.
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
    for (size_t i = firstPart_; i < dataList_.size(); ++i) AddToSummary(dataList_[i], i == firstPart_);
}

// Keeps the first ticks of the note and gives the rest to other. With parts of 480 and 960 and
// ticks at 960, the first stays whole and the second is cut into 480 kept and 480 passed on. At
// ticks 0 everything goes; at or past the end, only parts that start there go, if any.
void ScoreNoteLabeler::SplitAt(ScoreNoteLabeler& other, uint64_t ticks) {
    // Parts that end by ticks stay whole; one that runs on past it is cut,
    // and everything from there on goes.
    size_t cut = firstPart_;
    uint64_t start = 0;
    // Because start < ticks is tested too, a part of no length lying exactly at the cut goes to
    // other.
    while (cut < dataList_.size() && start < ticks && start + dataList_[cut].duration <= ticks) {
        start += dataList_[cut].duration;
        ++cut;
    }
    const auto firstKept = dataList_.begin() + static_cast<std::ptrdiff_t>(firstPart_);
    // The allocator is passed on so that the move back into dataList_ can hand over the storage;
    // with an unequal one the parts would be moved singly.
    PartList kept(firstKept, dataList_.begin() + static_cast<std::ptrdiff_t>(cut), dataList_.get_allocator());
    if (cut < dataList_.size() && start < ticks) {
        // The remainder is shortened in place, at the index where other's parts begin, and the
        // kept piece is a copy that differs only in its duration.
        NoteData& remainder = dataList_[cut];
        kept.push_back(remainder);
        kept.back().SetDuration(ticks - start);
        remainder.SetDuration(start + remainder.duration - ticks);
    }
    if (other.HasParts()) {
        // Appending to other makes its tables out of date, so they go before the first part is
        // added.
        other.tails_.tails.reset();
        for (size_t i = cut; i < dataList_.size(); ++i) {
            const bool first = !other.HasParts();
            other.Account(other.dataList_.emplace_back(dataList_[i]), first);
        }
    } else {
        // The parts before cut travel along in the storage, hidden by firstPart_; this note keeps
        // its own copies in kept.
        other.TakeParts(std::move(dataList_), std::move(tails_.tails), cut);
    }
    tails_.tails.reset();
    dataList_ = std::move(kept);
    firstPart_ = 0;
    // Only this note's totals shrink. What it added earlier to its measure, phrase or other groups
    // stays there.
    Summarise();
}

ScoreLabelPosition ScoreNoteLabeler::GetPosition() const {
    return length_;
}

uint64_t ScoreNoteLabeler::GetDuration() const {
    return length_.GetTicks();
}

// The one tempo at which the whole note lasts as long as its parts together. 960 ticks at 120 and
// 960 at 60 give 1920 / (8 + 16) = 80, not the average of 90. At least one part must have a
// length, or the division is 0 / 0.
double ScoreNoteLabeler::GetTempo() const {
    double ticks = 0.0;
    double minutesTimesQuarterTicks = 0.0;
    for (const NoteData& data : GetNoteData()) {
        const auto duration = static_cast<double>(data.duration);
        ticks += duration;
        minutesTimesQuarterTicks += duration / data.tempo;
    }
    return ticks / minutesTimesQuarterTicks;
}

std::string ScoreNoteLabeler::GetLastPhoneme() const {
    return LastPhonemeOf(syllables_);
}

void ScoreNoteLabeler::AddPhoneme(const std::string& kind, const std::string& phoneme) {
    AddPhonemeAfterLast(syllables_, kind, phoneme);
}

void ScoreNoteLabeler::RemoveLastPhoneme() {
    RemoveLastPhonemeOf(syllables_);
}

// Given pitch minus own, so a higher pitch gives a positive number. From octave 4, step 9 to
// octave 5, step 0 it is 12 - 9 = 3 at twelve steps per octave.
int32_t ScoreNoteLabeler::IntervalTo(const ScorePitch& pitch) const {
    const ScorePitch& own = GetPitch();
    return (pitch.GetOctave() - own.GetOctave()) * ScorePitch::kStepsPerOctave + (pitch.GetStep() - own.GetStep());
}

// The sign follows IntervalTo: a previous note two semitones below this one is stored as -2.
void ScoreNoteLabeler::SetPitchFromPrevious(const ScorePitch& pitch) {
    pitchFromPrevious_ = IntervalTo(pitch);
    hasPitchFromPrevious_ = true;
}

void ScoreNoteLabeler::SetPitchToNext(const ScorePitch& pitch) {
    pitchToNext_ = IntervalTo(pitch);
    hasPitchToNext_ = true;
}

// Writes semitones in either case; the value means something only when the result is true.
bool ScoreNoteLabeler::GetPitchFromPrevious(int32_t& semitones) const {
    semitones = pitchFromPrevious_;
    return hasPitchFromPrevious_;
}

bool ScoreNoteLabeler::GetPitchToNext(int32_t& semitones) const {
    semitones = pitchToNext_;
    return hasPitchToNext_;
}

// The position is the span before this note, so it must be read before the note is counted. Only
// the count is added here; lengths reach the span through Account, for parts added while the
// measure is set. Null clears the position but takes nothing off the former measure.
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

// Unlike a measure, a group receives the note's whole length at once, so the parts must be
// complete: later ones do not reach it. A note joining after one of 960 ticks gets the position 1
// note, 960 ticks. Leaving with null does not shorten the former group.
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

// Part counts from the note's first own part, and an index past the end throws. The totals still
// show the old contents until SummariseContents runs, so several parts can be replaced before one
// rebuild.
void ScoreNoteLabeler::ReplacePartContents(size_t part, const ScorePitch& pitch, const ScoreSyllabic& syllabic,
                                           uint32_t language, const std::string& lyric) {
    NoteData& data = dataList_.at(firstPart_ + part);
    data.pitch = pitch;
    data.syllabic = syllabic;
    data.language = language;
    data.lyric = lyric;
}

void ScoreNoteLabeler::SummariseContents() {
    Summarise();
    pronunciations_.clear();
}

// Undoes what AddSyllable did: the syllables go, the phrase's count drops by their number, and the
// language, which a syllable may have replaced, returns to the first one set among the parts, or
// 0.
uint64_t ScoreNoteLabeler::ForgetConversion() {
    const uint64_t count = syllables_.size();
    syllables_.clear();
    if (phrase_ != nullptr) phrase_->RemoveCount(count);
    language_ = 0;
    for (const NoteData& data : GetNoteData()) {
        if (data.language != 0) {
            language_ = static_cast<int32_t>(data.language);
            break;
        }
    }
    return count;
}

// Every syllable is told the total, so this has to run again after syllables are added or removed.
void ScoreNoteLabeler::IndexSyllables() {
    const uint64_t count = syllables_.size();
    for (uint64_t i = 0; i < count; ++i) {
        syllables_[i].SetIndex(i);
        syllables_[i].SetCount(count);
        syllables_[i].IndexPhonemes();
    }
}

// The positions were fixed when the note joined, while the totals of measure, phrase, crescendo
// and diminuendo are read now, so those must already hold all their notes.
void ScoreNoteLabeler::SetLabel(IScoreNoteLabel& label) const {
    const bool rest = IsRest();
    const int32_t key = key_.GetReducedFifths();
    if (!rest) {
        const ScorePitch& pitch = GetPitch();
        label.SetAbsolutePitch(pitch.ToString());
        // Guards the table lookup below: kTonicSteps has entries for 0 to 11 only.
        if (key < 0 || key >= kKeyCount)
            throw std::runtime_error("ScoreNoteLabeler::SetLabel() fifths is out of range");
        const int32_t shift = key_.GetMode() == ScoreMode::kMinor ? kMinorShift : 0;
        // In a key of 2 fifths the tonic is step 2, so step 0 gives -2; % keeps the minus sign,
        // and adding 12 makes it 10. In a minor key of 0 fifths, step 9 gives (9 + 3) % 12 = 0,
        // its own tonic.
        int32_t relative = (pitch.GetStep() + shift - kTonicSteps[key]) % kKeyCount;
        if (relative < 0) relative += kKeyCount;
        label.SetRelativePitch(static_cast<uint64_t>(relative));
    }
    label.SetKey(static_cast<uint64_t>(key));
    label.SetBeat(beat_.ToString());
    label.SetTempo(GetTempo());
    label.SetNumSyllables(syllables_.size());
    label.SetLength(GetPosition());
    if (measure_ != nullptr) label.SetPositionInMeasure(positionInMeasure_, measure_->GetSpan());
    if (phrase_ != nullptr) label.SetPositionInPhrase(positionInPhrase_, phrase_->GetPosition());
    label.SetSlurFromPrevious(slurBefore_);
    label.SetSlurToNext(slurAfter_);
    label.SetDynamics(dynamics_.GetCode());
    // A count of 0 marks a distance that was not set, and the label is then left without it.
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
        // The two sizes are syllables and notes: the group's own count and the count in its
        // position.
        label.SetPreviousPhraseSize(previousPhrase_->GetCount(), previousPhrase_->GetPosition().GetCount());
    }
    if (phrase_ != nullptr) label.SetCurrentPhraseSize(phrase_->GetCount(), phrase_->GetPosition().GetCount());
    if (nextPhrase_ != nullptr) {
        label.SetNextPhraseSize(nextPhrase_->GetCount(), nextPhrase_->GetPosition().GetCount());
    }
}

// What SetLabel reads, in its order; a change to one is a change to the other.
void ScoreNoteLabeler::AppendLabelInputs(std::string& bytes) const {
    LabelInputBytes out(bytes);
    const bool rest = IsRest();
    out.Number(rest);
    if (!rest) {
        const ScorePitch& pitch = GetPitch();
        out.Signed(pitch.GetStep());
        out.Signed(pitch.GetOctave());
    }
    out.Signed(key_.GetReducedFifths());
    out.Number(key_.GetMode().GetIndex());
    out.Number(beat_.GetBeats());
    out.Number(beat_.GetBeatType());
    out.Bits(GetTempo());
    out.Number(syllables_.size());
    out.Position(GetPosition());
    // Whether the measure is there is written before its values, so that a note without one does
    // not read like a note with other numbers. The groups and pitch differences below do the same.
    out.Number(measure_ != nullptr);
    if (measure_ != nullptr) {
        out.Position(positionInMeasure_);
        out.Position(measure_->GetSpan());
    }
    out.Number(phrase_ != nullptr);
    if (phrase_ != nullptr) {
        out.Position(positionInPhrase_);
        out.Position(phrase_->GetPosition());
        out.Number(phrase_->GetCount());
    }
    out.Number(slurBefore_);
    out.Number(slurAfter_);
    out.Number(dynamics_.GetIndex());
    // Written even when unset: the count inside, which SetLabel tests, already tells the two cases
    // apart.
    out.Position(toNextAccent_);
    out.Position(fromPreviousAccent_);
    out.Position(toNextStaccato_);
    out.Position(fromPreviousStaccato_);
    out.Number(crescendo_ != nullptr);
    if (crescendo_ != nullptr) {
        out.Position(positionInCrescendo_);
        out.Position(crescendo_->GetPosition());
    }
    out.Number(diminuendo_ != nullptr);
    if (diminuendo_ != nullptr) {
        out.Position(positionInDiminuendo_);
        out.Position(diminuendo_->GetPosition());
    }
    if (!rest) {
        out.Number(hasPitchFromPrevious_);
        if (hasPitchFromPrevious_) out.Signed(pitchFromPrevious_);
        out.Number(hasPitchToNext_);
        if (hasPitchToNext_) out.Signed(pitchToNext_);
        out.Number(HasAccent());
        out.Number(HasStaccato());
    }
    // The current phrase is left out here, because its syllable count and position were written
    // above.
    for (const ScoreNoteGroup* group : {previousPhrase_, nextPhrase_}) {
        out.Number(group != nullptr);
        if (group != nullptr) {
            out.Number(group->GetCount());
            out.Number(group->GetPosition().GetCount());
        }
    }
}

}  // namespace nwsinger2
