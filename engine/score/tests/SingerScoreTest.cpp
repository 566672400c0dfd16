/*
 * Checks that a score survives a trip through MusicXML in an engine stream, and that a stream
 * failure comes back as a status code instead of an exception. The score read back is replayed
 * into a recording sink, whose event texts are compared.
 */
#include "engine/score/SingerScore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/score/tests/RecordingSink.h"

using namespace nwsinger2;
using nwsinger2::testing::Events;
using nwsinger2::testing::RecordingSink;

namespace {

// Takes the first bytes it is given, then refuses.
class FullStream : public IOutputStream {
public:
    explicit FullStream(uint64_t room) : room_(room) {}
    uint64_t Write(const void*, uint64_t count) override {
        // A write that does not fit is refused whole: with room 10, a write of 4 leaves 6, and a
        // following write of 7 throws and stores nothing.
        if (count > room_) throw StreamException("FullStream::Write() No room left.");
        room_ -= count;
        return count;
    }

private:
    uint64_t room_;
};

std::string Text(const MemoryStream& stream) {
    return std::string(stream.GetBytes().begin(), stream.GetBytes().end());
}

void AddSomeNotes(SingerScore& score) {
    ScoreNote note;
    note.rest = false;
    note.duration = 1920;
    note.lyric = "la";
    score.AddTempoMark(100.0);
    score.AddNote(note);
    ScoreNote rest;
    rest.duration = 1920;
    score.AddNote(rest);
}

}  // namespace

TEST(SingerScore, WritesMusicXmlIntoAnEngineStreamAndReadsItBack) {
    SingerScore score;
    AddSomeNotes(score);
    MemoryStream stream;
    ASSERT_EQ(score.WriteMusicXml(stream), StatusCode::Success);
    const std::string text = Text(stream);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
    EXPECT_NE(text.find("<text>la</text>"), std::string::npos);

    stream.ResetReadPosition();
    SingerScore loaded;
    ASSERT_EQ(loaded.ReadMusicXml(stream), StatusCode::Success);
    RecordingSink sink;
    loaded.Write(sink);
    // No encoding was set on the source score; this event comes from reading the document.
    EXPECT_EQ(sink.events, (Events{"encoding utf-8", "tempo 100", "note C4 1920 la", "rest 1920"}));
}

TEST(SingerScore, AStreamThatRefusesPartWayGivesAnIoError) {
    SingerScore score;
    AddSomeNotes(score);
    // Room 0 fails at the first byte, the larger ones after some output was accepted.
    for (uint64_t room : {uint64_t{0}, uint64_t{10}, uint64_t{200}}) {
        SCOPED_TRACE(room);
        FullStream stream(room);
        EXPECT_EQ(score.WriteMusicXml(stream), StatusCode::IoError);
    }
}
