/*
 * Runs three songs through analysis and compares the outcome at two depths: phonemes and language
 * codes against strings written here, the full label texts against a golden file. The Korean and
 * Mandarin tests take everything from AnalyseSong, while the Japanese one makes the calls itself.
 * Rewriting the golden files through ExpectGolden leaves the strings here untouched, so those have
 * to be changed by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/tests/SongLabelHelpers.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

// From a MusicXML file to the label texts the voice models read, through the
// public score and analysis calls. The golden label files were made by this
// code and checked by hand.

using namespace nwsinger2;
using namespace nwsinger2::testing::songs;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::KoreanPackage;

TEST(SongLabels, KoreanSongFromMusicXmlGivesTheGoldenLabels) {
    KoreanPackage package;
    const Analysis analysis = AnalyseSong("korean-song.musicxml", "ko_KR", package.Blocks());
    EXPECT_EQ(analysis.phonemes, "pau b a d a wi e d a r i br tt eo N n e h a pau n eu r e b yeo r i b i N n a yo pau");
    // One code for each phoneme: pau carries 0, while br carries 5 like the phonemes around it.
    EXPECT_EQ(analysis.languages, "0 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 0 5 5 5 5 5 5 5 5 5 5 5 5 5 5 0");
    ExpectGolden(analysis.labels, "korean-song.lab");
}

TEST(SongLabels, MandarinSongFromMusicXmlGivesTheGoldenLabels) {
    ChinesePackage package("zh_CN");
    const Analysis analysis = AnalyseSong("mandarin-song.musicxml", "zh_CN", package.Blocks());
    EXPECT_EQ(
        analysis.phonemes,
        "pau t ian sh ang x ing x ing l iang j ing br j ing ve l iang pau d a h ua er sh uei sh an ch ang g e pau");
    EXPECT_EQ(analysis.languages, "0 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 0 3 3 3 3 3 3 3 3 3 3 3 3 3 0");
    ExpectGolden(analysis.labels, "mandarin-song.lab");
}

TEST(SongLabels, JapaneseSongFromMusicXmlGivesTheGoldenLabels) {
    // The result of AnalyseSong keeps no positions in the note, so its steps are written out here
    // to keep the analysed score at hand.
    const std::string document = ReadFile(SongFile("japanese-song.musicxml"));
    ASSERT_FALSE(document.empty());
    NWScore score;
    ASSERT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);

    JapanesePackage package;
    NWAnalyzer analyzer;
    ASSERT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0), 0);
    NWAnalyzedScore analysed;
    ASSERT_EQ(analyzer.Analyze(score, analysed), 0);

    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, false);
    EXPECT_EQ(Joined(phonemes), "pau a k a i h a n a g a br s a i t a pau y o r u h o sh i g a m i e pau");
    std::vector<uint64_t> languages;
    analysed.GetLanguages(languages);
    EXPECT_EQ(Joined(languages), "0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1 0");
    std::vector<uint64_t> inNote;
    analysed.GetPositionsInNote(inNote);
    // Value 1 marks a note's first phoneme and value 2 its last, so k a reads 1 2 and a phoneme
    // alone in its note reads 3. In g a br, 1 0 2, the note ends on br and the vowel is neither
    // first nor last.
    EXPECT_EQ(Joined(inNote), "3 3 1 2 3 1 2 1 2 1 0 2 1 2 3 1 2 3 1 2 1 2 1 2 1 2 1 2 1 2 3 3");

    ExpectGolden(LabelTexts(analysed), "japanese-song.lab");
}
