#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/score/IScoreWritable.h"
#include "engine/score/ScoreDoctor.h"

namespace nwsinger2 {

class MusicXmlWriter;

// The engine score behind the public score: every event goes through the
// score doctor, which buffers it; the score also loads and saves MusicXML.
class SingerScore : public IScoreWritable, public IScoreWriter {
public:
    SingerScore() = default;
    SingerScore(const SingerScore&) = delete;
    SingerScore& operator=(const SingerScore&) = delete;

    void SetEncoding(const std::string& encoding) override { doctor_.SetEncoding(encoding); }
    void AddTempoMark(double tempo) override { doctor_.AddTempoMark(tempo); }
    void AddBeatMark(const ScoreBeat& beat) override { doctor_.AddBeatMark(beat); }
    void AddDynamicsMark(const ScoreDynamics& dynamics) override { doctor_.AddDynamicsMark(dynamics); }
    void AddKeyMark(const ScoreKey& key) override { doctor_.AddKeyMark(key); }
    void StartCrescendo() override { doctor_.StartCrescendo(); }
    void StartDiminuendo() override { doctor_.StartDiminuendo(); }
    void StopCrescendo() override { doctor_.StopCrescendo(); }
    void StopDiminuendo() override { doctor_.StopDiminuendo(); }
    void AddNote(const ScoreNote& note) override { doctor_.AddNote(note); }
    void Write(IScoreWritable& sink) override { doctor_.Write(sink); }
    uint64_t MarkEvents() override { return doctor_.MarkEvents(); }
    bool GetEventsChangedSince(uint64_t mark, EventSpan& span) const override {
        return doctor_.GetEventsChangedSince(mark, span);
    }
    void WriteEvents(IScoreWritable& sink, size_t first, size_t end) override { doctor_.WriteEvents(sink, first, end); }

    void ClearData() { doctor_.ClearData(); }
    // One event for every mark, wedge, note and rest received.
    size_t GetEventCount() const { return doctor_.GetRecordCount(); }
    // See ScoreDoctor::ReplaceEvents.
    bool ReplaceEvents(size_t first, size_t count, SingerScore& from) {
        return doctor_.ReplaceEvents(first, count, from.doctor_);
    }

    // Appends the document's events. IoError, with the score untouched, when
    // the bytes are not a readable document; a document that fails half way
    // through throws and also leaves the score untouched.
    StatusCode LoadMusicXml(const void* data, size_t size);
    StatusCode ReadMusicXml(IInputStream& stream);
    // IoError when the file cannot be created or written; InvalidInputError
    // for a score of more than 100,000 measures. The document is written
    // beside the file and takes its place when complete, so whatever stops
    // the save leaves the file as it was.
    StatusCode SaveMusicXml(const std::string& path);
    // IoError when the stream refuses the document; InvalidInputError, with
    // nothing written, for a score of more than 100,000 measures.
    StatusCode WriteMusicXml(IOutputStream& stream);

private:
    // InvalidInputError when the writer refuses the score.
    StatusCode BuildMusicXml(MusicXmlWriter& writer);
    static StatusCode WriteDocument(MusicXmlWriter& writer, IOutputStream& stream);

    ScoreDoctor doctor_;
};

}  // namespace nwsinger2
