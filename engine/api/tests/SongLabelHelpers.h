#pragma once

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
#include "engine/core/LanguageDataBlock.h"
#include "engine/core/StatusCode.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTemplates.h"

// The test songs from MusicXML files to the label texts the voice models
// read, through the public score and analysis calls, and the golden label
// files they are checked against (CANTELO_UPDATE_GOLDEN=1 rewrites them).
namespace nwsinger2::testing::songs {

inline std::string SongFile(const std::string& name) {
    return std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/songs/" + name;
}

inline std::string ReadFile(const std::string& path) {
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

// Phonemes grouped as the notes and syllables hold them: notes separated by
// " | ", syllables within a note by " . ".
inline std::string NotesAndSyllables(const NWAnalyzedScore& analysed) {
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

// The singer label's texts, one line a phoneme.
inline std::string LabelTexts(const NWAnalyzedScore& analysed) {
    using Options = ScoreLabelMaker::LabelOutputOptions;
    AnalyzedLabel label;
    const Options options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
    EXPECT_EQ(SingerLabelMaker(1).MakeLabel(analysed.GetAnalyzedScore(), options, label), StatusCode::Success);
    std::string texts;
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        texts += MakeLabelText(kSingerLabelTemplate, label.GetContexts(i)) + "\n";
    }
    return texts;
}

inline void ExpectGolden(const std::string& texts, const std::string& name) {
    const std::string path = SongFile(name);
    const char* update = std::getenv("CANTELO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") std::ofstream(path, std::ios::binary) << texts;
    EXPECT_EQ(texts, ReadFile(path)) << "golden file " << path;
}

// What the analysed score of a song reads back.
struct Analysis {
    std::string phonemes;
    std::string notes;  // NotesAndSyllables
    std::string languages;
    std::string labels;
};

// Loads the song and analyses it with the language list over blocks.
inline Analysis AnalyseSong(const std::string& song, const std::string& languages,
                            const std::vector<LanguageDataBlock>& blocks) {
    Analysis result;
    const std::string document = ReadFile(SongFile(song));
    EXPECT_FALSE(document.empty()) << song;
    NWScore score;
    EXPECT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);
    NWAnalyzer analyzer;
    EXPECT_EQ(analyzer.Initialize(languages, blocks, nullptr, 0), 0);
    NWAnalyzedScore analysed;
    EXPECT_EQ(analyzer.Analyze(score, analysed), 0);
    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, false);
    result.phonemes = Joined(phonemes);
    result.notes = NotesAndSyllables(analysed);
    std::vector<uint64_t> codes;
    analysed.GetLanguages(codes);
    result.languages = Joined(codes);
    result.labels = LabelTexts(analysed);
    return result;
}

// A package the build wrote, its files read from folder and named as the
// package names them ("en_US/dict.bin"), as blocks after those given.
struct BuiltPackage {
    std::vector<std::string> names;
    std::vector<std::string> files;
    std::vector<LanguageDataBlock> blocks;

    BuiltPackage(const std::string& folder, const std::vector<std::string>& fileNames,
                 std::vector<LanguageDataBlock> others = {})
        : names(fileNames), blocks(std::move(others)) {
        for (const std::string& name : names) {
            files.push_back(ReadFile(folder + "/" + name));
            EXPECT_FALSE(files.back().empty()) << name;
        }
        for (size_t k = 0; k < files.size(); ++k) blocks.push_back({files[k].size(), files[k].data(), names[k]});
    }
    // The blocks point into the files.
    BuiltPackage(const BuiltPackage&) = delete;
    BuiltPackage& operator=(const BuiltPackage&) = delete;
};

}  // namespace nwsinger2::testing::songs
