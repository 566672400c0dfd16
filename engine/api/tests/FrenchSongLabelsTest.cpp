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

// A French song from MusicXML to the label texts the voice models read,
// through the public score and analysis calls: liaison (les amis, sont ici,
// nos amis), elision (l'amour, c'est) and a silent liaison consonant before a
// consonant (c'est le), sung with the French package the build wrote. The
// golden label file was made by this code and
// checked by hand; CANTELO_UPDATE_GOLDEN=1 rewrites it.

using namespace nwsinger2;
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

// The French package that the build made, as blocks named as the package
// names them.
struct FrenchBlocks {
    std::vector<std::string> files;
    std::vector<LanguageDataBlock> blocks;

    FrenchBlocks() {
        const std::vector<std::string> names = {"fr_FR/dict.bin", "fr_FR/ssep.bin"};
        for (const std::string& name : names) {
            files.push_back(ReadFile(std::string(CANTELO_FRENCH_PACKAGE_DIR) + "/" + name));
        }
        for (size_t k = 0; k < names.size(); ++k) blocks.push_back({files[k].size(), files[k].data(), names[k]});
    }
};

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

}  // namespace

TEST(FrenchSongLabels, FrenchSongFromMusicXmlGivesTheGoldenLabels) {
    const std::string document = ReadFile(SongFile("french-song.musicxml"));
    ASSERT_FALSE(document.empty());
    NWScore score;
    ASSERT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);

    const FrenchBlocks package;
    ASSERT_FALSE(package.files[0].empty());
    NWAnalyzer analyzer;
    ASSERT_EQ(analyzer.Initialize("fr_FR", package.blocks, nullptr, 0), 0);
    NWAnalyzedScore analysed;
    ASSERT_EQ(analyzer.Analyze(score, analysed), 0);

    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, false);
    // les‿amis sont‿ici (breath) et l'amour (rest) c'est le jour de nos‿amis
    EXPECT_EQ(Joined(phonemes),
              "pau l e z a m i s on t i s i br e l a m u r pau s eh l ax zh u r d ax n o z a m i pau");
    std::vector<uint64_t> languages;
    analysed.GetLanguages(languages);
    EXPECT_EQ(Joined(languages), "0 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 0 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 0");

    const std::string texts = LabelTexts(analysed);
    const std::string path = SongFile("french-song.lab");
    const char* update = std::getenv("CANTELO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") std::ofstream(path, std::ios::binary) << texts;
    EXPECT_EQ(texts, ReadFile(path)) << "golden file " << path;
}
