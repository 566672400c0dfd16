#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

// From a MusicXML file to the label texts the voice models read, through the
// public score and analysis calls. The golden label files were made by this
// code and checked by hand; CANTELO_UPDATE_GOLDEN=1 rewrites them.

using namespace nwsinger2;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::KoreanPackage;
using Options = ScoreLabelMaker::LabelOutputOptions;

namespace {

std::string SongFile(const std::string& name) {
    return std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/songs/" + name;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

template <typename T>
std::string Joined(const std::vector<T>& values) {
    std::ostringstream text;
    for (size_t i = 0; i < values.size(); ++i) text << (i ? " " : "") << values[i];
    return text.str();
}

std::string LabelTexts(const NWAnalyzedScore& analysed) {
    AnalyzedLabel label;
    const Options options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
    EXPECT_EQ(SingerLabelMaker(1).MakeLabel(analysed.GetAnalyzedScore(), options, label), StatusCode::Success);
    std::string texts;
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        texts += MakeLabelText(kSingerLabelTemplate, label.GetContexts(i)) + "\n";
    }
    return texts;
}

void ExpectGolden(const std::string& texts, const std::string& name) {
    const std::string path = SongFile(name);
    const char* update = std::getenv("CANTELO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") std::ofstream(path, std::ios::binary) << texts;
    EXPECT_EQ(texts, ReadFile(path)) << "golden file " << path;
}

// Loads the song, analyses it with the language list over blocks, and
// gives what the analysed score reads back.
struct Analysis {
    std::string phonemes;
    std::string languages;
    std::string labels;
};

Analysis AnalyseSong(const std::string& song, const std::string& languages,
                     const std::vector<LanguageDataBlock>& blocks) {
    Analysis result;
    const std::string document = ReadFile(SongFile(song));
    NWScore score;
    EXPECT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);
    NWAnalyzer analyzer;
    EXPECT_EQ(analyzer.Initialize(languages, blocks, nullptr, 0), 0);
    NWAnalyzedScore analysed;
    EXPECT_EQ(analyzer.Analyze(score, analysed), 0);
    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, false);
    result.phonemes = Joined(phonemes);
    std::vector<uint64_t> codes;
    analysed.GetLanguages(codes);
    result.languages = Joined(codes);
    result.labels = LabelTexts(analysed);
    return result;
}

}  // namespace

TEST(SongLabels, KoreanSongFromMusicXmlGivesTheGoldenLabels) {
    KoreanPackage package;
    const Analysis analysis = AnalyseSong("korean-song.musicxml", "ko_KR", package.Blocks());
    EXPECT_EQ(analysis.phonemes, "pau b a d a wi e d a r i br tt eo N n e h a pau n eu r e b yeo r i b i N n a yo pau");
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
    EXPECT_EQ(Joined(inNote), "3 3 1 2 3 1 2 1 2 1 0 2 1 2 3 1 2 3 1 2 1 2 1 2 1 2 1 2 1 2 3 3");

    ExpectGolden(LabelTexts(analysed), "japanese-song.lab");
}
