#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Deleter.h"
#include "engine/core/ReserveForOneMore.h"
#include "engine/score/IScoreWritable.h"

namespace nwsinger2 {

// Records every event it receives and replays the record, unchanged and in
// arrival order, into any sink as often as asked.
class TemporalScore : public IScoreWritable, public IScoreWriter {
public:
    // One recorded event; Write repeats it on a sink.
    class ITempData : public IScoreWriter {};

    // An event that carries a copy of its one argument.
    template <typename Value, void (IScoreWritable::*kReplay)(const Value&)>
    class ValueRecord : public ITempData {
    public:
        explicit ValueRecord(const Value& value) : value_(value) {}
        void Write(IScoreWritable& sink) override { (sink.*kReplay)(value_); }
        Value& GetValue() { return value_; }

    private:
        Value value_;
    };

    // An event without data.
    template <void (IScoreWritable::*kReplay)()>
    class EventRecord : public ITempData {
    public:
        void Write(IScoreWritable& sink) override { (sink.*kReplay)(); }
    };

    class TempoChanger : public ITempData {
    public:
        explicit TempoChanger(double tempo) : tempo_(tempo) {}
        void Write(IScoreWritable& sink) override { sink.AddTempoMark(tempo_); }

    private:
        double tempo_;
    };

    using EncodingSetter = ValueRecord<std::string, &IScoreWritable::SetEncoding>;
    using BeatChanger = ValueRecord<ScoreBeat, &IScoreWritable::AddBeatMark>;
    using DynamicsChanger = ValueRecord<ScoreDynamics, &IScoreWritable::AddDynamicsMark>;
    using KeyChanger = ValueRecord<ScoreKey, &IScoreWritable::AddKeyMark>;
    using CrescendoStarter = EventRecord<&IScoreWritable::StartCrescendo>;
    using DiminuendoStarter = EventRecord<&IScoreWritable::StartDiminuendo>;
    using CrescendoStopper = EventRecord<&IScoreWritable::StopCrescendo>;
    using DiminuendoStopper = EventRecord<&IScoreWritable::StopDiminuendo>;
    // Subclasses keep a pointer to a buffered note to change it later.
    using NoteAdder = ValueRecord<ScoreNote, &IScoreWritable::AddNote>;

    TemporalScore() = default;
    TemporalScore(const TemporalScore&) = delete;
    TemporalScore& operator=(const TemporalScore&) = delete;
    ~TemporalScore() override;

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

    // Replays every record in order; the records stay.
    void Write(IScoreWritable& sink) override;
    // Records replaced since the last mark are followed; anything else added or cleared
    // leaves the changes unknown until the next mark.
    uint64_t MarkEvents() override;
    bool GetEventsChangedSince(uint64_t mark, EventSpan& span) const override;
    // Replays records [first, end) in order.
    void WriteEvents(IScoreWritable& sink, size_t first, size_t end) override;
    // Deletes every record. Subclasses reset their own state, then call this.
    virtual void ClearData();

    size_t GetRecordCount() const { return records_.size(); }

protected:
    // Deletes count records from first on and puts every record of from in their place;
    // from is left empty. The caller checks the span.
    void ReplaceRecords(size_t first, size_t count, TemporalScore& from);

    // Appends a record of any kind; the list owns it from now on.
    template <typename Record>
    Record* AppendRecord(std::unique_ptr<Record> record) {
        ReserveForOneMore(records_);
        followed_ = false;
        Record* raw = record.release();
        records_.push_back(raw);
        return raw;
    }
    ITempData& GetRecord(size_t index) { return *records_.at(index); }

private:
    std::vector<ITempData*> records_;
    Deleter<ITempData> deleter_;
    // The last mark, and since it: whether only record spans were replaced, the count
    // of records at the mark, and how many at the start and at the end stand as they stood.
    uint64_t mark_ = 0;
    bool followed_ = false;
    size_t countAtMark_ = 0;
    size_t sameAtStart_ = 0;
    size_t sameAtEnd_ = 0;
};

}  // namespace nwsinger2
