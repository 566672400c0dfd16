/*
 * Runs songs with bracketed pronunciations through the analyzer and checks that the list of what
 * the lyrics alone would sing matches an analysis of the same song with no brackets. One test
 * copies whole MusicXML songs through a score that adds brackets on the way, and one builds a
 * short Japanese song by hand with spelled-out phonemes. Both hand their pair of scores to a
 * shared helper that makes three analyses and keeps them as text, so that a mismatch shows up as a
 * readable difference. A last test looks at the list after an analysis that fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWPhonemeList.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/ForwardingScore.h"
#include "engine/api/tests/SongLabelHelpers.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

// An analysis that also gives what the lyrics alone would sing must give, for
// those, exactly what an analysis of the score without the bracketed
// pronunciations gives, and for the analysis itself what the plain call gives.

using namespace nwsinger2;
namespace songs = nwsinger2::testing::songs;
using songs::BuiltPackage;
using songs::ReadFile;
using songs::SongFile;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::KoreanPackage;

namespace {

constexpr uint64_t kJapaneseCode = 1;
constexpr uint64_t kSingleSyllable = 3;

// Copies a score into target, adding pronunciations of their own to every
// every-th note that has a lyric, from the offset-th on.
class BracketingScore : public nwsinger2::testing::ForwardingScore {
public:
    // The target is held by reference and must outlive this object. The offset has to lie in 0 to
    // every - 1, since it is compared with a remainder: an offset of 3 with every 3 would bracket
    // nothing.
    BracketingScore(INWScore& target, int every, int offset, std::string pronunciations)
        : ForwardingScore(target), every_(every), offset_(offset), pronunciations_(std::move(pronunciations)) {}

    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        std::string written = lyric;
        // The counter moves only on notes with a lyric, because the empty test comes first and
        // cuts the rest short. With every 3 and offset 1, the lyric notes 1, 4, 7 and so on,
        // counted from 0, get brackets, and notes without a lyric in between do not shift the
        // pattern.
        if (!lyric.empty() && lyricNotes_++ % every_ == offset_) written += "[" + pronunciations_ + "]";
        return target_.AddNote(duration, written, noteNumber, accent, staccato, tie, slur, syllabic, breath, language);
    }

private:
    int every_;
    int offset_;
    std::string pronunciations_;
    // Runs on for the life of the object, so each copy needs a new BracketingScore to start its
    // pattern at the first lyric.
    int lyricNotes_ = 0;
};

// Everything a list of phonemes reads back, one line per getter.
template <typename List>
std::string ReadBack(const List& list) {
    // A template, so that an analysed score and a phoneme list give text of the same shape and can
    // be compared directly. The phonemes read with true come first, and a test below cuts out that
    // first line, so the order of the lines matters.
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable;
    list.GetPhonemes(phonemes, true);
    std::string text = songs::Joined(phonemes) + "\n";
    list.GetPhonemes(phonemes, false);
    text += songs::Joined(phonemes) + "\n";
    list.GetPositionsInNote(inNote);
    list.GetPositionsInSyllable(inSyllable);
    return text + songs::Joined(inNote) + "\n" + songs::Joined(inSyllable);
}

// Adds the languages as a fifth line, and so serves only to compare two analysed scores, never one
// with a phoneme list.
std::string AnalysisText(const NWAnalyzedScore& analysed) {
    std::vector<uint64_t> languages;
    analysed.GetLanguages(languages);
    return ReadBack(analysed) + "\n" + songs::Joined(languages);
}

struct Comparison {
    int code = 0;
    std::string analysis;       // of the call that also gives the lyrics alone
    std::string plainAnalysis;  // of the plain call on the same score
    std::string sung;           // the analysis's own phonemes
    int aloneResult = 0;
    std::string alone;
    std::string withoutBrackets;  // the plain call on the score without the brackets
};

// The same analyzer makes all three analyses in turn, so anything one of them left behind in it
// would show as a difference too. The checks in here are EXPECT ones because ASSERT can't be used
// in a function that returns a value.
Comparison Compare(NWAnalyzer& analyzer, NWScore& withBrackets, NWScore& without) {
    Comparison c;
    NWAnalyzedScore analysed;
    NWPhonemeList alone;
    c.code = analyzer.Analyze(withBrackets, analysed, alone);
    c.analysis = AnalysisText(analysed);
    c.sung = ReadBack(analysed);
    c.aloneResult = alone.GetResult();
    c.alone = ReadBack(alone);
    NWAnalyzedScore plain;
    // The plain call has to agree on the code whatever it is; the callers check that it is 0.
    EXPECT_EQ(analyzer.Analyze(withBrackets, plain), c.code);
    c.plainAnalysis = AnalysisText(plain);
    NWAnalyzedScore reference;
    EXPECT_EQ(analyzer.Analyze(without, reference), 0);
    c.withoutBrackets = ReadBack(reference);
    return c;
}

}  // namespace

TEST(LyricsAlone, EverySongSingsWithoutItsBracketsWhatTheScoreWithoutThemSings) {
    // The packages are locals of the whole test because the table below takes only their blocks,
    // not the packages themselves.
    const JapanesePackage japanese;
    KoreanPackage korean;
    ChinesePackage mandarin("zh_CN");
    const BuiltPackage english(CANTELO_ENGLISH_PACKAGE_DIR,
                               {"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"});
    // The song that mixes both languages gets the Japanese blocks along with the English files, in
    // one set.
    const BuiltPackage japaneseEnglish(CANTELO_ENGLISH_PACKAGE_DIR,
                                       {"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"},
                                       japanese.Blocks());
    const BuiltPackage french(CANTELO_FRENCH_PACKAGE_DIR, {"fr_FR/dict.bin", "fr_FR/ssep.bin"});
    const struct {
        const char* song;
        const char* languages;
        std::vector<LanguageDataBlock> blocks;
        const char* pronunciations;
    } songs[] = {
        {"japanese-song.musicxml", "ja_JPr", japanese.Blocks(), "t,o"},
        {"japanese-english-song.musicxml", "ja_JP", japaneseEnglish.blocks, "k,i|N"},
        {"english-song.musicxml", "en_US", english.blocks, "t,uw"},
        {"french-song.musicxml", "fr_FR", french.blocks, "l,a"},
        {"korean-song.musicxml", "ko_KR", korean.Blocks(), "n,a"},
        {"mandarin-song.musicxml", "zh_CN", mandarin.Blocks(), "m,a"},
    };
    // {1, 0} brackets every lyric, {3, 1} and {7, 4} leave plain lyrics between bracketed ones,
    // and {1000, 999} reaches only the thousandth lyric, so a shorter song stays without brackets
    // and must still give the same list.
    const struct {
        int every;
        int offset;
    } spreads[] = {{1, 0}, {3, 1}, {7, 4}, {1000, 999}};
    for (const auto& song : songs) {
        // One analyzer serves all spreads of a song, twelve analyses in a row.
        NWAnalyzer analyzer;
        ASSERT_EQ(analyzer.Initialize(song.languages, song.blocks, nullptr, 0), 0) << song.song;
        const std::string document = ReadFile(SongFile(song.song));
        NWScore without;
        ASSERT_EQ(without.LoadMusicXml(document.data(), document.size()), 0) << song.song;
        for (const auto& spread : spreads) {
            SCOPED_TRACE(std::string(song.song) + " every " + std::to_string(spread.every));
            NWScore withBrackets;
            BracketingScore bracketing(withBrackets, spread.every, spread.offset, song.pronunciations);
            // The copy passes through the bracketing score into withBrackets. A refusal would end
            // it early and leave a shorter song, so the test can't go on after one.
            ASSERT_EQ(without.CopyTo(bracketing), 0);
            const Comparison c = Compare(analyzer, withBrackets, without);
            // Must stop here on a failure: texts of two failed analyses could agree without
            // showing anything.
            ASSERT_EQ(c.code, 0);
            EXPECT_EQ(c.analysis, c.plainAnalysis);
            EXPECT_EQ(c.aloneResult, 0);
            EXPECT_EQ(c.alone, c.withoutBrackets);
            // With every note bracketed the song sings otherwise than its lyrics.
            if (spread.every == 1) EXPECT_NE(c.alone, c.sung);
        }
    }
}

// さ か[k,i] ー | く(staccato) ら[r,e](breath) た | な: the held note sings on
// the lyric before it, the staccato and the breath end their notes as the
// options say, and the last phrase has no brackets.
TEST(LyricsAlone, HeldNotesStaccatosAndBreathsSingWhatTheLyricsAloneWouldSing) {
    const JapanesePackage package;
    // In the first row the bracketed note and the held one after it give "k i i" when sung and "k
    // a a" from the lyrics alone. The second row's options add "cl" after the staccato "k u", but
    // none before "br".
    const struct {
        const char* configuration;
        const char* sung;
        const char* alone;
    } cases[] = {
        {"", "pau s a k i i pau k u r e br t a pau n a pau", "pau s a k a a pau k u r a br t a pau n a pau"},
        {"ADD_CL_AT_STACCATO = true\nREMOVE_CL_BEFORE_BR = true\n", "pau s a k i i pau k u cl r e br t a pau n a pau",
         "pau s a k a a pau k u cl r a br t a pau n a pau"},
    };
    // Writes the same notes both ways, so the two scores differ in nothing but the brackets. An
    // ASSERT inside a lambda leaves only that lambda, and the notes after it are still written.
    const auto write = [](NWScore& score, bool brackets) {
        const auto note = [&](const std::string& lyric, const std::string& own, bool staccato, bool breath) {
            ASSERT_EQ(score.AddNote(480, brackets ? lyric + own : lyric, 60, false, staccato, 0, 0, kSingleSyllable,
                                    breath, kJapaneseCode),
                      0);
        };
        ASSERT_EQ(score.AddTempoMark(120.0), 0);
        ASSERT_EQ(score.AddRest(480), 0);
        note("\xe3\x81\x95", "", false, false);
        note("\xe3\x81\x8b", "[k,i]", false, false);
        note("\xe3\x83\xbc", "", false, false);
        ASSERT_EQ(score.AddRest(480), 0);
        note("\xe3\x81\x8f", "", true, false);
        note("\xe3\x82\x89", "[r,e]", false, true);
        note("\xe3\x81\x9f", "", false, false);
        ASSERT_EQ(score.AddRest(480), 0);
        // The song ends on this note without a rest, yet the expected phonemes close with a "pau".
        note("\xe3\x81\xaa", "", false, false);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configuration);
        NWAnalyzer analyzer;
        ASSERT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), c.configuration, std::string(c.configuration).size()),
                  0);
        NWScore withBrackets, without;
        write(withBrackets, true);
        write(without, false);
        const Comparison compared = Compare(analyzer, withBrackets, without);
        ASSERT_EQ(compared.code, 0);
        EXPECT_EQ(compared.analysis, compared.plainAnalysis);
        EXPECT_EQ(compared.alone, compared.withoutBrackets);
        // Up to the first line break stands the list read with true, which is the one spelled out
        // in the table.
        EXPECT_EQ(compared.sung.substr(0, compared.sung.find('\n')), c.sung);
        EXPECT_EQ(compared.alone.substr(0, compared.alone.find('\n')), c.alone);
    }
}

TEST(LyricsAlone, AFailedAnalysisLeavesTheListEmptyAndUnfilled) {
    const JapanesePackage package;
    const std::string refusedOption = "ADD_CL_AT_STACCATO = maybe\n";
    NWAnalyzer analyzer;
    // Initialize takes the unusable value and gives 0; the refusal comes only with Analyze, which
    // makes this a way to get a failing analysis from a working analyzer.
    ASSERT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), refusedOption.data(), refusedOption.size()), 0);
    NWScore score;
    ASSERT_EQ(score.AddNote(480, "\xe3\x81\x8b[k,i]", 60, false, false, 0, 0, kSingleSyllable, false, kJapaneseCode),
              0);
    NWAnalyzedScore analysed;
    NWPhonemeList alone;
    // A list that no analysis has filled reports 5 as well, so the code after the failure is the
    // same as before it.
    EXPECT_EQ(alone.GetResult(), 5);
    EXPECT_EQ(analyzer.Analyze(score, analysed, alone), 5);
    EXPECT_EQ(alone.GetResult(), 5);
    std::vector<std::string> phonemes;
    alone.GetPhonemes(phonemes, true);
    EXPECT_TRUE(phonemes.empty());
}
