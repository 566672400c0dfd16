#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/analysis/IScoreLabels.h"
#include "engine/analysis/ScoreLabelMeasure.h"
#include "engine/analysis/ScoreLabelPosition.h"
#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/lyrics/IConvertable.h"
#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreNote.h"

namespace nwsinger2 {

// One label note: a note with its tied continuations, or a run of rests. The
// converters fill it with syllables through IConvertable; the structured
// score links it to its neighbours, its measure, phrase and wedges; SetLabel
// then writes what the contexts of a label need about it. Final, and its
// summary getters inline: every pass over the song asks every note for them.
class ScoreNoteLabeler final : public IConvertable {
public:
    // One tied part: what the label note takes of it, with the tempo in force when it
    // arrived. Kept small: a song holds one for every note it sings, and a pass over
    // the many parts of a long rest reads them one after another.
    struct NoteData {
        NoteData(const ScoreNote& note, double tempo);
        // Ticks, and the seconds they last at the tempo.
        uint64_t duration = 0;
        double tempo = 0.0;
        double seconds = 0.0;
        ScorePitch pitch;
        ScoreSyllabic syllabic;
        std::string lyric;
        uint32_t language = 0;
        bool rest = true;
        bool breath = false;
        bool accent = false;
        bool staccato = false;
        bool slurStart = false;
        bool slurStop = false;
        void SetDuration(uint64_t ticks);
    };

    // The parts in order.
    class PartRange {
    public:
        PartRange(const NoteData* first, const NoteData* last) : first_(first), last_(last) {}
        const NoteData* begin() const { return first_; }
        const NoteData* end() const { return last_; }
        size_t size() const { return static_cast<size_t>(last_ - first_); }
        bool empty() const { return first_ == last_; }
        const NoteData& operator[](size_t index) const { return first_[index]; }
        const NoteData& front() const { return *first_; }

    private:
        const NoteData* first_;
        const NoteData* last_;
    };

    // The parts and syllables take their storage from storage.
    ScoreNoteLabeler(const ScoreBeat& beat, const ScoreDynamics& dynamics, const ScoreKey& key,
                     std::pmr::memory_resource* storage = std::pmr::get_default_resource());
    ~ScoreNoteLabeler() override = default;

    // IConvertable
    bool IsRest() const override {
        if (!HasParts()) ThrowWithoutParts("ScoreNoteLabeler::IsRest() data_list_ is NULL");
        return rest_;
    }
    bool IsConverted() const override { return !syllables_.empty(); }
    bool ApplyPronunciation(const ICharRange* charRange) override;
    std::string GetLyric() const override;
    int32_t GetLanguage() const override { return language_; }
    // The syllabic of the tied parts taken together: "begin" then "end" is
    // one whole word.
    ScoreSyllabic GetSyllabic() const override;
    bool HasBreath() const override { return hasBreath_; }
    const PronunciationLists& GetPronunciations() const override { return pronunciations_; }
    void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language, const std::string& text) override;

    void AddNote(const ScoreNote& note, double tempo);
    // Moves everything from ticks after the start on into other. An empty
    // other takes the parts' storage over, so that cutting a note of many
    // parts again and again (a long rest at every bar line) copies only the
    // parts that stay.
    void SplitAt(ScoreNoteLabeler& other, uint64_t ticks);
    const ScorePitch& GetPitch() const {
        if (!HasParts()) ThrowWithoutParts("ScoreNoteLabeler::GetPitch() data_list_ is NULL");
        return dataList_[firstPart_].pitch;
    }
    // All parts end to end, as one note.
    ScoreLabelPosition GetPosition() const;
    uint64_t GetDuration() const;
    uint64_t GetSyllableCount() const { return syllables_.size(); }
    std::string GetLastPhoneme() const;
    // Into the last syllable, with the flags of its first phoneme.
    void AddPhoneme(const std::string& kind, const std::string& phoneme);
    void RemoveLastPhoneme();
    bool HasAccent() const { return hasAccent_; }
    bool HasStaccato() const { return hasStaccato_; }
    // Whether the last slur event among the parts opens (closes) a slur.
    bool EndsWithSlurStart() const { return endsWithSlurStart_; }
    bool EndsWithSlurStop() const { return endsWithSlurStop_; }

    void SetSlurBefore(bool slur) { slurBefore_ = slur; }
    void SetSlurAfter(bool slur) { slurAfter_ = slur; }
    void SetPitchFromPrevious(const ScorePitch& pitch);
    void SetPitchToNext(const ScorePitch& pitch);
    void SetFromPreviousAccent(const ScoreLabelPosition& position) { fromPreviousAccent_ = position; }
    void SetToNextAccent(const ScoreLabelPosition& position) { toNextAccent_ = position; }
    void SetFromPreviousStaccato(const ScoreLabelPosition& position) { fromPreviousStaccato_ = position; }
    void SetToNextStaccato(const ScoreLabelPosition& position) { toNextStaccato_ = position; }
    // Joins the group at its current end; null leaves it.
    void SetMeasure(ScoreLabelMeasure* measure);
    void SetPhrase(ScoreNoteGroup* group);
    void SetCrescendo(ScoreNoteGroup* group);
    void SetDiminuendo(ScoreNoteGroup* group);
    void SetPrevious(ScoreNoteLabeler* note) { previous_ = note; }
    void SetNext(ScoreNoteLabeler* note) { next_ = note; }
    void SetPreviousPhrase(ScoreNoteGroup* group) { previousPhrase_ = group; }
    void SetNextPhrase(ScoreNoteGroup* group) { nextPhrase_ = group; }
    void IndexSyllables();
    // For a score that takes a changed note in place: one part's contents
    // replaced (its layout stays), then the summary made again as the parts
    // were added, and what the lyric gave read from it again.
    void ReplacePartContents(size_t part, const ScorePitch& pitch, const ScoreSyllabic& syllabic, uint32_t language,
                             const std::string& lyric);
    void SummariseContents();
    // Back to before conversion: the syllables go (and leave the phrase's
    // count); the language is the parts' again. Gives how many went.
    uint64_t ForgetConversion();

    void SetLabel(IScoreNoteLabel& label) const;
    // Appends everything SetLabel reads, as bytes (LabelInputBytes): two notes
    // whose bytes are equal hand a label the same values. Where SetLabel
    // would throw, this may not.
    void AppendLabelInputs(std::string& bytes) const;

    const ScoreBeat& GetBeat() const { return beat_; }
    const ScoreDynamics& GetDynamics() const { return dynamics_; }
    const ScoreKey& GetKey() const { return key_; }
    void SetKey(const ScoreKey& key) { key_ = key; }
    const ScoreLabelPosition& GetPositionInMeasure() const { return positionInMeasure_; }
    ScoreNoteGroup* GetPhrase() const { return phrase_; }
    ScoreNoteGroup* GetPreviousPhrase() const { return previousPhrase_; }
    ScoreNoteGroup* GetNextPhrase() const { return nextPhrase_; }
    ScoreLabelMeasure* GetMeasure() const { return measure_; }
    ScoreNoteLabeler* GetPrevious() const { return previous_; }
    ScoreNoteLabeler* GetNext() const { return next_; }
    const SyllableList& GetSyllables() const { return syllables_; }
    PartRange GetNoteData() const { return {dataList_.data() + firstPart_, dataList_.data() + dataList_.size()}; }
    bool GetSlurBefore() const { return slurBefore_; }
    bool GetSlurAfter() const { return slurAfter_; }
    const ScoreLabelPosition& GetToNextAccent() const { return toNextAccent_; }
    const ScoreLabelPosition& GetFromPreviousAccent() const { return fromPreviousAccent_; }
    const ScoreLabelPosition& GetToNextStaccato() const { return toNextStaccato_; }
    const ScoreLabelPosition& GetFromPreviousStaccato() const { return fromPreviousStaccato_; }
    // Semitones; the flag says whether there is a neighbour to compare with.
    bool GetPitchFromPrevious(int32_t& semitones) const;
    bool GetPitchToNext(int32_t& semitones) const;
    // Quarter notes per minute over all parts, weighted by time.
    double GetTempo() const;

private:
    using PartList = std::pmr::vector<NoteData>;

    // Throws std::runtime_error with the text.
    [[noreturn]] static void ThrowWithoutParts(const char* text);

    bool HasParts() const { return firstPart_ < dataList_.size(); }
    // What a new part adds to the note and to its measure.
    void Account(const NoteData& data, bool first);
    // What every tail of a storage of parts adds up to, kept with the storage while
    // a long rest is split again and again, so that each split sums its tail without
    // walking it.
    struct Tails;
    // Tails travel with their storage; a copy of the note starts without them.
    struct TailsSlot {
        TailsSlot();
        TailsSlot(const TailsSlot& other);
        TailsSlot& operator=(const TailsSlot& other);
        ~TailsSlot();
        std::unique_ptr<Tails> tails;
    };
    // Takes over parts and their storage from first on, as AddNote would
    // take them one by one.
    void TakeParts(PartList&& parts, std::unique_ptr<Tails>&& tails, size_t first);
    // The tails' summary of the parts from first on, folded into the note's.
    void AccountTail(Tails& tails, size_t first);
    // Folds one more part into what the parts say taken together; Summarise
    // starts again from the first part. AddFlagsToSummary leaves out the
    // length and the lyric.
    void AddToSummary(const NoteData& data, bool first);
    void AddFlagsToSummary(const NoteData& data, bool first);
    // The summary's flags and syllabic apart from the note, so that a pass
    // over many parts folds them in registers.
    struct FlagFold {
        bool rest = false;
        bool breath = false;
        bool accent = false;
        bool staccato = false;
        bool endsWithSlurStart = false;
        bool endsWithSlurStop = false;
        uint64_t syllabic = 0;
        void Add(const NoteData& data, bool first);
    };
    FlagFold GetFlagFold() const;
    void SetFlagFold(const FlagFold& fold);
    void Summarise();
    int32_t IntervalTo(const ScorePitch& pitch) const;
    static void JoinGroup(ScoreNoteGroup* group, ScoreNoteGroup*& member, ScoreLabelPosition& position,
                          const ScoreLabelPosition& added);

    // What the passes over the whole song read of every note comes first,
    // within one cache line, and the texts and lists it owns next.
    SyllableList syllables_;
    // The parts are dataList_ from firstPart_ on: what lies before it was
    // split off into other notes.
    PartList dataList_;
    size_t firstPart_ = 0;
    TailsSlot tails_;
    // The parts taken together, kept here: whole-song passes ask every note
    // for them, and the parts lie elsewhere in memory. The rest flag is the
    // first part's; a slur flag says whether the last slur event among the
    // parts opens (closes) a slur.
    bool rest_ = false;
    bool hasBreath_ = false;
    bool hasAccent_ = false;
    bool hasStaccato_ = false;
    bool endsWithSlurStart_ = false;
    bool endsWithSlurStop_ = false;
    int32_t language_ = 0;
    ScoreSyllabic syllabic_;
    ScoreLabelPosition length_;
    std::string lyric_;
    PronunciationLists pronunciations_;
    ScoreNoteLabeler* previous_ = nullptr;
    ScoreNoteLabeler* next_ = nullptr;
    ScoreLabelMeasure* measure_ = nullptr;
    ScoreNoteGroup* phrase_ = nullptr;
    ScoreNoteGroup* crescendo_ = nullptr;
    ScoreNoteGroup* diminuendo_ = nullptr;
    ScoreNoteGroup* previousPhrase_ = nullptr;
    ScoreNoteGroup* nextPhrase_ = nullptr;
    bool slurBefore_ = false;
    bool slurAfter_ = false;
    int32_t pitchFromPrevious_ = 0;
    int32_t pitchToNext_ = 0;
    bool hasPitchFromPrevious_ = false;
    bool hasPitchToNext_ = false;
    ScoreBeat beat_;
    ScoreDynamics dynamics_;
    ScoreKey key_;
    ScoreLabelPosition fromPreviousAccent_;
    ScoreLabelPosition toNextAccent_;
    ScoreLabelPosition fromPreviousStaccato_;
    ScoreLabelPosition toNextStaccato_;
    ScoreLabelPosition positionInMeasure_;
    ScoreLabelPosition positionInPhrase_;
    ScoreLabelPosition positionInCrescendo_;
    ScoreLabelPosition positionInDiminuendo_;
};

}  // namespace nwsinger2
