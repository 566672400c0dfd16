// The analyses a track makes beside the one it hands to the engine, on a score and the
// test language data's analyser alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songtrack/NWAnalyzerResourcePool.h"
#include "app/songtrack/ScorePhonemeAnalyses.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The pool is declared before the analyser, so on destruction the reference is released while the
// pool still exists. The symbols tree has no entries.
struct AnalysedScoreFixture {
    AnalysedScoreFixture() {
        analyzer =
            pool.AcquireAnalyzer("ja_JPr", InstallFolder().getChildFile("dic/Singer").getFullPathName()).analyzer;
    }
    // ASSERT_TRUE returns from this helper alone, so after a failed Add the test goes on with the
    // failure recorded.
    void Add(int clock, const std::string& lyric) {
        ASSERT_TRUE(score.noteTrack.Add(JapaneseNote(clock, 480, lyric), nullptr));
    }
    juce::String Property(int note, const juce::Identifier& id) const {
        return score.noteTrack.tree.getChild(note)[id].toString();
    }
    NWAnalyzerResourcePool pool;
    SharedAnalyzer::Ptr analyzer;
    Score score{nullptr, nullptr, nullptr};
    const juce::ValueTree symbols{"SpecialSymbol"};
};

}  // namespace

TEST(ScorePhonemeAnalyses, ASavedSongsPhonemesGoIntoItsNotesAndCutItsTimingIntoSegments) {
    AnalysedScoreFixture saved;
    ASSERT_NE(saved.analyzer, nullptr);
    saved.Add(480, kSa);
    // The first note ends at 480 + 480 = 960, so a silence lies between it and this one.
    saved.Add(1920, kKu);
    // The list is handed over with three entries already in it; the starts compared below must be
    // those of the song's own notes.
    std::vector<PhonemeSegment> segments(3);
    ASSERT_TRUE(SavedSongPhonemeSegments(*saved.analyzer, saved.symbols, saved.score, segments));
    EXPECT_EQ(saved.Property(0, ScoreIds::Phoneme), "s,a");
    EXPECT_EQ(saved.Property(1, ScoreIds::Phoneme), "k,u");
    std::vector<int> noteSegments;
    for (const PhonemeSegment& segment : segments) {
        // Silences are segments too and are skipped, so what remains matches the notes one to one.
        if (segment.gap) continue;
        noteSegments.push_back(segment.start);
        EXPECT_EQ(segment.end - segment.first, 10) << segment.start;  // two phonemes, five values each
    }
    EXPECT_EQ(noteSegments, (std::vector<int>{480, 1920}));
    ASSERT_FALSE(segments.empty());
    EXPECT_GT(segments.back().end, segments.front().first);
}

TEST(ScorePhonemeAnalyses, TheLyricsAloneGiveTheNotesDefaultsAndCountTheirWriteAndAnalysis) {
    AnalysedScoreFixture track;
    ASSERT_NE(track.analyzer, nullptr);
    track.Add(480, kSa);
    track.Add(960, std::string(kKu) + "[k,a]");  // sung with phonemes of its own
    // Starting from 3 and 5 rather than 0 shows that the call adds one to each counter instead of
    // setting it.
    int conversions = 3, analyses = 5;
    ASSERT_TRUE(ApplyLyricsAloneAnalysis(*track.analyzer, track.symbols, track.score, conversions, analyses));
    EXPECT_EQ(track.Property(0, ScoreIds::DefaultPhoneme), "s,a");
    // The default comes from the lyric without its bracketed part: k,u and not the k,a it is sung
    // with.
    EXPECT_EQ(track.Property(1, ScoreIds::DefaultPhoneme), "k,u");
    EXPECT_EQ(conversions, 4);
    EXPECT_EQ(analyses, 6);
}

}  // namespace cantelo
