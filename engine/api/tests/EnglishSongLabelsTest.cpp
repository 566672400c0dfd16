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
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// English lyrics from a MusicXML file to the label texts the voice models
// read: the lyric converters' English analyser with the English package the
// build makes, its syllables spread over the notes, and Japanese lyrics that
// borrow English words. The golden label
// files were made by this code and checked by hand; CANTELO_UPDATE_GOLDEN=1
// rewrites them.

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;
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

// The English package that the build made (en_US), as blocks beside those
// given.
struct Blocks {
    std::vector<std::string> names;
    std::vector<std::string> files;
    std::vector<LanguageDataBlock> blocks;

    explicit Blocks(std::vector<LanguageDataBlock> others = {}) : blocks(std::move(others)) {
        for (const char* name : {"dict.bin", "user.dict", "tobi.bin", "ssep.bin"}) {
            names.push_back(std::string("en_US/") + name);
            files.push_back(ReadFile(std::string(CANTELO_ENGLISH_PACKAGE_DIR) + "/" + names.back()));
            EXPECT_FALSE(files.back().empty()) << names.back();
        }
        for (size_t k = 0; k < files.size(); ++k) blocks.push_back({files[k].size(), files[k].data(), names[k]});
    }
};

// Phonemes grouped as the notes and syllables hold them: notes separated by
// " | ", syllables within a note by " . ".
std::string NotesAndSyllables(const NWAnalyzedScore& analysed) {
    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, false);
    std::vector<uint64_t> inNote;
    analysed.GetPositionsInNote(inNote);
    std::vector<uint64_t> inSyllable;
    analysed.GetPositionsInSyllable(inSyllable);
    std::string out;
    for (size_t i = 0; i < phonemes.size(); ++i) {
        out += phonemes[i];
        if (i + 1 == phonemes.size()) break;
        if ((inNote[i] & 2) != 0) {
            out += " | ";
        } else if ((inSyllable[i] & 2) != 0) {
            out += " . ";
        } else {
            out += " ";
        }
    }
    return out;
}

std::string Languages(const NWAnalyzedScore& analysed) {
    std::vector<uint64_t> codes;
    analysed.GetLanguages(codes);
    std::string out;
    for (size_t i = 0; i < codes.size(); ++i) out += (i ? " " : "") + std::to_string(codes[i]);
    return out;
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

struct Analysis {
    std::string notes;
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
    result.notes = NotesAndSyllables(analysed);
    result.languages = Languages(analysed);
    result.labels = LabelTexts(analysed);
    return result;
}

}  // namespace

TEST(EnglishSongLabels, EnglishSongFromMusicXmlGivesTheGoldenLabels) {
    const Blocks blocks;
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
    const Blocks blocks(japanese.Blocks());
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
