#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/SongLabelHelpers.h"
#include "engine/core/StatusCode.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/voice/NeuralVoice.h"

namespace nwsinger2::testing {

// The label that the singer label maker writes for a Japanese test song (by
// default the Japanese test song), analysed with the Japanese test package
// through the public score and analysis calls.
inline AnalyzedLabel JapaneseSongLabel(const ScoreLabelMaker::LabelOutputOptions& options = {},
                                       const std::string& song = "japanese-song.musicxml") {
    const std::string document = songs::ReadFile(songs::SongFile(song));
    NWScore score;
    EXPECT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);
    JapanesePackage package;
    NWAnalyzer analyzer;
    EXPECT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0), 0);
    NWAnalyzedScore analysed;
    EXPECT_EQ(analyzer.Analyze(score, analysed), 0);
    AnalyzedLabel label;
    EXPECT_EQ(SingerLabelMaker(NeuralVoice::kSinger).MakeLabel(analysed.GetAnalyzedScore(), options, label),
              StatusCode::Success);
    return label;
}

}  // namespace nwsinger2::testing
