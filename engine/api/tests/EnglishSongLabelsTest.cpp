#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/tests/SongLabelHelpers.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// English lyrics from a MusicXML file to the label texts the voice models
// read: the lyric converters' English analyser with the English package the
// build makes, its syllables spread over the notes, and Japanese lyrics that
// borrow English words. The golden label files were made by this code and
// checked by hand.

using namespace nwsinger2;
using namespace nwsinger2::testing::songs;
using nwsinger2::testing::JapanesePackage;

namespace {

// The English package that the build made (en_US), as blocks after those
// given.
BuiltPackage EnglishBlocks(std::vector<LanguageDataBlock> others = {}) {
    return BuiltPackage(CANTELO_ENGLISH_PACKAGE_DIR,
                        {"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"}, std::move(others));
}

}  // namespace

TEST(EnglishSongLabels, EnglishSongFromMusicXmlGivesTheGoldenLabels) {
    const BuiltPackage blocks = EnglishBlocks();
    const Analysis analysis = AnalyseSong("english-song.musicxml", "en_US", blocks.blocks);
    // hel-lo and ap-ple split where the dictionary says, dog's takes a z,
    // "the" before a vowel sings "iy", 12 is read as twelve, and the unknown
    // ba-na-na is spelled by the unknown-word rules; the breath mark after
    // "sing" gives "br" and the rests "pau".
    EXPECT_EQ(analysis.notes,
              "pau | h ax | l ow | dh ax | d ao g z | s aa ng | s ih ng br | dh iy | ae | p ax l | pau | l ah v | "
              "t uw | y uw | t w eh l v | b aa | n aa | n aa | pau");
    EXPECT_EQ(analysis.languages,
              "0 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 0 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 0");
    ExpectGolden(analysis.labels, "english-song.lab");
}

TEST(EnglishSongLabels, JapaneseSongWithEnglishWordsGivesTheGoldenLabels) {
    const JapanesePackage japanese;
    const BuiltPackage blocks = EnglishBlocks(japanese.Blocks());
    const Analysis analysis = AnalyseSong("japanese-english-song.musicxml", "ja_JP", blocks.blocks);
    // Kana read by the Japanese tables; love, song, hel-lo and you read by
    // the English analyser and sung with the Japanese phonemes its rules
    // give (r a b for l ah v, o u for ow), all in Japanese syllables.
    EXPECT_EQ(analysis.notes,
              "pau | s a | k u | r a | r a b | s a N | h a br | n a | g a | s a | pau | i | t a | h a | r o u | "
              "y o | r u | y u | pau");
    EXPECT_EQ(analysis.languages, "0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0");
    ExpectGolden(analysis.labels, "japanese-english-song.lab");
}
