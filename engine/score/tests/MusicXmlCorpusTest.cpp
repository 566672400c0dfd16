/*
 * Runs one table-driven test: each corpus file is opened, parsed by a fresh reader and written
 * into a recording sink, whose text events are compared with the expected list. The lists are
 * complete and ordered, from the encoding to the last rest, so a lost, added or moved event fails
 * just like a wrong one. Lengths are in ticks, 960 to a quarter.
 */
#include <gtest/gtest.h>

#include <ios>
#include <string>

#include "engine/core/InputFile.h"
#include "engine/score/MusicXmlReader.h"
#include "engine/score/tests/RecordingSink.h"

// Files written by hand in the shapes that notation programs export, each
// read into the note list a singer should get from it.

using namespace nwsinger2;
using nwsinger2::testing::Events;
using nwsinger2::testing::RecordingSink;

namespace {

// One file of the corpus: its name below the musicxml directory, which also labels failures, and
// the events that Write has to send for it.
struct CorpusFile {
    const char* name;
    Events expected;
};

// A note reads as pitch, ticks and lyric, then its marks after a bar. An empty lyric still leaves
// its blank, hence the two spaces in "C5 960  | tie-stop" and the trailing one in "G4 1920 ". The
// ticks of a 4/4 measure add up to 3840: the first one has 960 + 960 + 480 + 480 + 960.
const CorpusFile kCorpus[] = {
    {"song-3.1-doctype.musicxml",
     {"encoding utf-8", "key major -1", "beat 4/4", "tempo 96", "dynamics mf", "note F4 960 Morn | begin slur-start",
      "note G4 960 ing | end slur-stop", "note A4 480 light | staccato", "note Bb4 480 falls | accent",
      "note C5 960 on | tie-start", "crescendo start", "note C5 960  | tie-stop", "note D5 960 the", "crescendo stop",
      "note C5 1440 sea | breath", "rest 480", "rest 3840"}},
    {"verses-3.0-no-doctype.musicxml",
     {"encoding utf-8", "key minor -3", "beat 3/4", "tempo 72", "note G4 2880 O", "note C5 960 starswinds",
      "note Eb5 960 shiwhis | begin", "note D5 960 ningper | end", "note G4 2880 brightlow", "note Ab4 960 oer",
      "note G4 1920 "}},
    {"utf16-bom-4.0.musicxml",
     {"encoding utf-8", "key major 2", "beat 2/4", "rest 1920", "rest 1920", "tempo 80",
      "note D5 960 \xE3\x81\x86\xE3\x81\x9F | lang=1", "note Db5 960 \xE3\x81\xB2 | begin lang=1",
      "note A4 1920 \xE3\x81\x8B\xE3\x82\x8A | end lang=1"}},
    {"voices-staves-3.1.musicxml",
     {"encoding utf-8", "key major 0", "beat 4/4", "note E5 960 Hel | begin", "note D5 960 lo | end",
      "note C5 1920 friend", "note G4 3840 sing"}},
    {"chords-tuplets-3.1.musicxml",
     {"encoding utf-8", "key major 3", "beat 4/4", "tempo 120", "dynamics p1", "note A4 960 Sing", "note B4 320 la",
      "note A4 320 la", "note Ab4 320 la", "note Db5 1920 now", "beat 6/8", "tempo 90", "dynamics f1",
      "diminuendo start", "note D5 1440 far", "diminuendo stop", "note Db5 480 a | begin", "note B4 960 way | end",
      "rest 2880"}},
    {"wedges-4.0.musicxml",
     {"encoding utf-8", "key dorian 0", "beat 4/4", "crescendo start", "note C4 960 Rise", "crescendo stop",
      "diminuendo start", "note D4 960 and", "diminuendo stop", "crescendo start", "note E4 960 fal | begin breath",
      "crescendo stop", "dynamics p2", "note F4 960 l's | middle slur-start", "dynamics n",
      "note G4 3840 ling | end slur-stop"}},
    {"minimal-no-declaration.musicxml", {"encoding utf-8", "note C4 3840 hm", "rest 3840"}},
    // A chord, a grace note and a second voice in the first measure, a forward
    // and a cue note in the second, voices interleaved by backups in the third.
    {"voices-chords-grace-cue-4.0.musicxml",
     {"encoding utf-8", "key major 0", "beat 4/4", "note C5 960 Do", "note D5 960 re", "note E5 1920 mi",
      "note F5 960 fa", "rest 960", "rest 960", "note G5 960 sol", "note A4 960 la", "note B4 960 ti",
      "note C5 1920 do"}},
};

}  // namespace

TEST(MusicXmlCorpus, EachFileGivesItsNoteList) {
    for (const CorpusFile& file : kCorpus) {
        // Binary mode hands the bytes over unchanged; newline translation could break the two-byte
        // units of the UTF-16 file.
        InputFile stream(std::string(CANTELO_TEST_DATA_DIR) + "/musicxml/" + file.name,
                         std::ios_base::in | std::ios_base::binary);
        MusicXmlReader reader;
        // A file that is refused ends the whole test here, so the files after it are not looked
        // at.
        ASSERT_TRUE(reader.Read(stream)) << file.name;
        RecordingSink sink;
        reader.Write(sink);
        // A mismatch is recorded and the loop goes on, so one run reports each file that differs.
        EXPECT_EQ(sink.events, file.expected) << file.name;
    }
}
