#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/ConstMemoryStream.h"
#include "engine/score/IScoreWritable.h"
#include "engine/score/MusicXmlReader.h"

// Any bytes as a MusicXML file: Read refuses what is not well-formed, and
// Write may only raise the errors a score file can cause (a root that is not
// score-partwise, a time signature with a zero part). Every event is looked
// at, as a score would.

namespace {

class CheckingSink : public nwsinger2::IScoreWritable {
public:
    void SetEncoding(const std::string& encoding) override { bytes_ += encoding.size(); }
    void AddTempoMark(double tempo) override { bytes_ += tempo > 0 ? 1 : 0; }
    void AddBeatMark(const nwsinger2::ScoreBeat& beat) override {
        if (beat.GetBeats() == 0 || beat.GetBeatType() == 0) __builtin_trap();
    }
    void AddDynamicsMark(const nwsinger2::ScoreDynamics& dynamics) override { bytes_ += dynamics.GetIndex(); }
    void AddKeyMark(const nwsinger2::ScoreKey& key) override {
        if (key.GetReducedFifths() < 0 || key.GetReducedFifths() > 11) __builtin_trap();
    }
    void StartCrescendo() override {}
    void StartDiminuendo() override {}
    void StopCrescendo() override {}
    void StopDiminuendo() override {}
    void AddNote(const nwsinger2::ScoreNote& note) override {
        if (note.duration == 0) __builtin_trap();
        bytes_ += note.pitch.ToString().size() + note.lyric.size();
    }

private:
    uint64_t bytes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    nwsinger2::MusicXmlReader reader;
    if (!reader.Read(stream)) return 0;
    CheckingSink sink;
    try {
        reader.Write(sink);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
