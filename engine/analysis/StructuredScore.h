#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/analysis/ArenaChunks.h"
#include "engine/analysis/BlockStore.h"
#include "engine/analysis/NoteEndings.h"
#include "engine/analysis/ScoreEventRecord.h"
#include "engine/analysis/ScoreLabelMeasure.h"
#include "engine/analysis/ScoreLabelPosition.h"
#include "engine/analysis/ScoreNoteLabeler.h"
#include "engine/core/Deleter.h"
#include "engine/score/IScoreWritable.h"
#include "engine/score/TemporalScore.h"

namespace nwsinger2 {

class KeptPhraseConversions;
class LabelInputChanges;
class ScoreConverter;

// The end of the analysis chain: lays a score out in measures, label notes
// (a note with its tied continuations, or a run of rests), phrases and
// wedges, has the converters fill the label notes with phonemes, and adds
// the breath and closure phonemes between notes. Measures and label notes
// live in block stores: a long song makes tens of thousands of them, and
// every pass over the song walks them in order. Once given chunks to draw
// from, what the label notes hold in lists (their parts, syllables and
// phonemes) comes from one arena cut from them, let go of in one step when the
// score is reset or destroyed; without, from the heap, item by item (fresh
// chunks from the system for every score would cost more in page faults than
// the arena saves).
class StructuredScore : public IScoreWritable {
public:
    static constexpr const char* kDefaultEncoding = "utf-8";
    static constexpr double kDefaultTempo = 100.0;

    StructuredScore() = default;
    StructuredScore(const StructuredScore&) = delete;
    StructuredScore& operator=(const StructuredScore&) = delete;
    ~StructuredScore() override;

    // A measure of 0 ticks (0 beats or beat type 0) would never fill, so
    // such a time signature throws std::invalid_argument. A note that would
    // open more than ScoreBeat::kMaxMeasures measures throws
    // std::length_error. Every event after Fix throws std::runtime_error.
    void SetEncoding(const std::string& encoding) override;
    void AddTempoMark(double tempo) override;
    void AddBeatMark(const ScoreBeat& beat) override;
    void AddDynamicsMark(const ScoreDynamics& dynamics) override;
    void AddKeyMark(const ScoreKey& key) override;
    void StartCrescendo() override;
    void StartDiminuendo() override;
    void StopCrescendo() override;
    void StopDiminuendo() override;
    void AddNote(const ScoreNote& note) override;

    // Moves the measures that are complete to the finished list.
    void ApplyStocks();
    // Ends the score with a rest and links the label notes to their
    // phrases, neighbours, slurs and accents; runs once.
    void Fix();
    // Fix, then conversion of the lyrics and the breath and closure
    // phonemes. False when the converter fails; the score stays fixed.
    // kept, when given, holds the phrases of the last conversion of the same
    // song, which are given again instead of converted.
    bool Convert(ScoreConverter& converter, KeptPhraseConversions* kept = nullptr);
    // A run of label notes converted again by SpliceContents, with how many
    // phonemes its notes held before.
    struct SplicedRun {
        size_t first = 0;
        size_t last = 0;
        size_t phonemesBefore = 0;
        // The phrases its sung notes belong to.
        size_t phrases = 0;
    };
    // Takes the changed notes of record (the calls this converted score was laid
    // out from, compared with a new score's) in place of a new layout: their
    // label notes' parts take the new contents, the converters' phrases around
    // the label notes in converted (ScoreEventRecord::Comparer's lists) are
    // converted again, and the pitch steps to the changed notes' sung neighbours
    // measured again. The score then holds what converting the new score
    // whole gives. runs: the label notes converted again, in score order. False
    // when the converter fails; the score is then to be built anew.
    bool SpliceContents(const ScoreEventRecord& record, const std::vector<size_t>& changed,
                        const std::vector<size_t>& converted, ScoreConverter& converter, KeptPhraseConversions* kept,
                        std::vector<SplicedRun>& runs);
    // After SpliceContents with the same changed notes and the runs it gave:
    // adds to changes the label notes whose label inputs the splice may have
    // changed.
    void ListLabelInputChanges(const ScoreEventRecord& record, const std::vector<size_t>& changed,
                               const std::vector<SplicedRun>& runs, LabelInputChanges& changes) const;
    // After a comparer of record Finished: the label notes it lists take the
    // keys now in effect where they were opened, and those whose key changed
    // are added to changes. False when the list does not fit the layout; the
    // score is then to be built anew.
    bool TakeKeys(const ScoreEventRecord::Comparer& compared, LabelInputChanges& changes);
    // The arena's bytes drawn from its source so far.
    size_t GetArenaBytes() const { return arenaUpstream_.GetDrawnBytes(); }
    // Back to the constructed state; the options and the arena's source stay.
    void Reset();
    // The label notes' lists from now on come from an arena cut from chunks
    // (null: from the heap). Only while the score holds no notes; throws
    // std::logic_error otherwise.
    void DrawArenaFrom(std::shared_ptr<ArenaChunks> chunks);

    void SetSplitLongRests(bool on) { splitLongRests_ = on; }
    void SetAddClosureAtStaccato(bool on) { endings_.addClosureAtStaccato = on; }
    void SetRemoveClosureBeforeBreath(bool on) { endings_.removeClosureBeforeBreath = on; }
    const NoteEndings& GetNoteEndings() const { return endings_; }

    bool IsFixed() const { return fixed_; }
    const std::string& GetEncoding() const { return encoding_; }
    uint64_t GetTotal() const { return total_; }
    const std::vector<ScoreNoteLabeler*>& GetNotes() const { return notes_; }
    const std::vector<ScoreLabelMeasure*>& GetMeasures() const { return flushed_; }
    const std::vector<ScoreNoteGroup*>& GetPhrases() const { return phrases_; }
    const std::vector<ScoreNoteGroup*>& GetCrescendos() const { return crescendos_; }
    const std::vector<ScoreNoteGroup*>& GetDiminuendos() const { return diminuendos_; }

private:
    void CheckNotFixed(const char* method) const;
    void StartWedge(void (TemporalScore::*defer)(), std::vector<ScoreNoteGroup*>& groups, bool& active);
    void StopWedge(void (TemporalScore::*defer)(), bool& active);
    ScoreLabelMeasure& LastMeasure();
    ScoreLabelMeasure& OpenMeasure();
    void CloseNote();
    void AttachToWedges(ScoreNoteLabeler& note);
    bool SplitLongRest(const ScoreLabelMeasure& reference);
    void CarryOverflow(const ScoreLabelMeasure& reference, ScoreLabelMeasure& pending);
    ScoreNoteLabeler& AppendNote(const ScoreBeat& beat, const ScoreDynamics& dynamics, const ScoreKey& key);
    void PadEnd();
    void LinkNeighboursAndPhrases();
    void MeasureAccents();
    void LinkPhraseNeighbours();
    void AddBreathAndClosures();
    void DeleteAll();
    // Where the converters' phrase walk (ScoreConverter::ForEachPhrase) starts a
    // phrase afresh: cuts_[i] before label note i (and at the end), wordOpen_[i]
    // whether a word is open after it. Measured when converted, kept up to date
    // by a splice.
    void MeasurePhraseCuts();
    // From label note first on, until past last and the walk is as before.
    void MeasurePhraseCutsAgain(size_t first, size_t last, std::vector<uint8_t>& cuts);
    void RelinkPitch(ScoreNoteLabeler& note);
    size_t CountPhonemes(size_t first, size_t last) const;

    bool splitLongRests_ = false;
    NoteEndings endings_;
    bool fixed_ = false;
    std::string encoding_ = kDefaultEncoding;
    TemporalScore deferred_;
    double tempo_ = kDefaultTempo;
    ScoreKey key_;
    ScoreBeat beat_;
    ScoreDynamics dynamics_;
    uint64_t total_ = 0;
    bool noteOpen_ = false;
    bool crescendoActive_ = false;
    bool diminuendoActive_ = false;
    ScoreLabelPosition position_;
    int32_t residual_ = 0;
    std::deque<ScoreLabelMeasure*> pending_;
    std::vector<ScoreLabelMeasure*> flushed_;
    std::vector<ScoreNoteGroup*> phrases_;
    std::vector<ScoreNoteGroup*> crescendos_;
    std::vector<ScoreNoteGroup*> diminuendos_;
    std::vector<ScoreNoteLabeler*> notes_;
    std::vector<uint8_t> cuts_;
    std::vector<uint8_t> wordOpen_;
    static constexpr size_t kFirstArenaBytes = 64 * 1024;
    ArenaUpstream arenaUpstream_;
    std::pmr::monotonic_buffer_resource storage_{kFirstArenaBytes, &arenaUpstream_};
    // Where the label notes' lists come from: the arena, or the heap.
    std::pmr::memory_resource* listStorage_ = std::pmr::get_default_resource();
    static constexpr size_t kMeasuresPerBlock = 256;
    static constexpr size_t kNotesPerBlock = 64;
    BlockStore<ScoreLabelMeasure, kMeasuresPerBlock> measureStore_;
    Deleter<ScoreNoteGroup> groupDeleter_;
    BlockStore<ScoreNoteLabeler, kNotesPerBlock> noteStore_;
};

}  // namespace nwsinger2
