#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/score/IScoreWritable.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScorePitch.h"
#include "engine/score/ScoreSyllabic.h"

namespace nwsinger2 {

class StructuredScore;

// The calls a score made into a structured score, kept with what they built so
// that the next analysis of the same song can tell which notes changed and how.
// A note keeps what the structured score reads of it, and the label note and
// part it became. Only changes to what a sung note's label note says (lyric,
// language, syllabic, and the pitch of a note no tie joins to a neighbour) and
// key marks added, removed, moved or changed can be taken in place; any other
// difference leaves the song to be laid out again.
class ScoreEventRecord {
    // One call: a mark with its values, or the index of a note in notes_.
    struct Event {
        uint8_t kind = 0;
        uint64_t a = 0;
        uint64_t b = 0;
        double tempo = 0.0;
        std::string text;
    };

public:
    static constexpr size_t kNoLabelNote = static_cast<size_t>(-1);

    // A label note a call opened, whose key a change of key marks may have set
    // anew: the key in effect at that call. The label notes up to next (the one
    // the next opening call opened; kNoLabelNote: none) were split off it.
    struct KeyedLabelNote {
        size_t labelNote = 0;
        size_t next = kNoLabelNote;
        ScoreKey key;
    };
    // The key in effect after the last call, which the rest that ends the
    // score takes, where a change of key marks set it anew: the label notes
    // after lastOpened (the last one a call opened) when that one is sung.
    struct EndKey {
        bool changed = false;
        size_t lastOpened = kNoLabelNote;
        ScoreKey key;
    };

    struct Note {
        // What lays the note out: when any of it differs, the song is laid out again.
        bool rest = true;
        bool breath = false;
        bool accent = false;
        bool staccato = false;
        bool tieStart = false;
        bool tieStop = false;
        bool slurStart = false;
        bool slurStop = false;
        uint64_t duration = 0;
        // What the label note says of it.
        ScorePitch pitch;
        ScoreSyllabic syllabic;
        uint32_t language = 0;
        std::string lyric;
        // Where it went: for a sung note, its label note and part there.
        size_t labelNote = 0;
        size_t part = 0;
    };

    // Records every call into target, forwarding it. Record the structured
    // score's calls from its first on.
    class Recorder : public IScoreWritable {
    public:
        Recorder(ScoreEventRecord& record, StructuredScore& target);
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

    private:
        ScoreEventRecord& record_;
        StructuredScore& target_;
    };

    // Compares a score's calls with the record: sung notes whose label notes
    // can take the difference in place are written into the record and listed;
    // anything else refuses, leaving the record unusable (Clear it).
    class Comparer : public IScoreWritable {
    public:
        explicit Comparer(ScoreEventRecord& record) : record_(record), end_(record.events_.size()) {}
        // Compares the score's calls with the recorded events [first, first + count) alone,
        // those around them being known alike; call before the first call.
        void CompareSpan(size_t first, size_t count);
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

        // After the score's last call: whether every call matched or was
        // taken. Key marks that differ are written into the record, and the
        // label notes they reach listed (GetKeyedLabelNotes, GetEndKey).
        bool Finish();
        // Which recorded notes changed, in score order.
        const std::vector<size_t>& GetChangedNotes() const { return changed_; }
        // The label notes of the changed notes that differ in what a lyric
        // converter reads (lyric, language or syllabic), not in pitch alone; in
        // score order.
        const std::vector<size_t>& GetConvertedLabelNotes() const { return convertedLabelNotes_; }
        // After Finish, in score order; empty and unchanged where the key marks are as recorded.
        const std::vector<KeyedLabelNote>& GetKeyedLabelNotes() const { return keyed_; }
        const EndKey& GetEndKey() const { return endKey_; }

    private:
        // A key mark, after how many other calls of the compared span it came.
        struct KeyAt {
            size_t ordinal = 0;
            uint64_t mode = 0;
            uint64_t fifths = 0;
            bool operator==(const KeyAt& other) const {
                return ordinal == other.ordinal && mode == other.mode && fifths == other.fifths;
            }
        };

        void Mark(uint8_t kind, uint64_t a = 0, uint64_t b = 0, double tempo = 0.0);
        void SkipRecordedKeys();
        void TakeKeyMarks();
        void ListOpened(const Event& event, const ScoreKey& key);

        ScoreEventRecord& record_;
        size_t first_ = 0;
        size_t next_ = 0;
        size_t end_ = 0;
        size_t ordinal_ = 0;
        std::vector<KeyAt> recordedKeys_;
        std::vector<KeyAt> incomingKeys_;
        std::vector<KeyedLabelNote> keyed_;
        EndKey endKey_;
        bool refused_ = false;
        bool previousTieStart_ = false;
        std::vector<size_t> changed_;
        std::vector<size_t> convertedLabelNotes_;
    };

    void Clear();
    bool IsEmpty() const { return events_.empty(); }
    size_t GetEventCount() const { return events_.size(); }
    // The mark of the score whose calls the record holds, as the score gave it (0: none).
    uint64_t GetScoreMark() const { return scoreMark_; }
    void SetScoreMark(uint64_t mark) { scoreMark_ = mark; }
    const Note& GetNote(size_t index) const { return notes_[index]; }
    size_t GetNoteCount() const { return notes_.size(); }

private:
    void AddMark(uint8_t kind, uint64_t a = 0, uint64_t b = 0, double tempo = 0.0, const std::string& text = {});

    std::vector<Event> events_;
    std::vector<Note> notes_;
    uint64_t scoreMark_ = 0;
};

}  // namespace nwsinger2
