/*
 * Checks the helpers around clocks and phonemes: shifting the clocks of score fragments, finding
 * the labels a note owns, splitting phoneme texts, cutting a label list into note and gap
 * segments, and matching old segments to new ones so that timing can be carried over. Small tables
 * hold worked cases. The note walk, the label match and the segment match are also run on seeded
 * random input against plain reference searches written here, so a change of the matching rules
 * has to be made in the reference too. Counters in those tests require that both hits and misses
 * really occurred.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/PhonemeSegments.h"
#include "app/songedits/ScoreFragmentClocks.h"
#include "app/songtrack/AnalyzerLanguageList.h"

namespace cantelo {

namespace {

// Writes the phonemes straight into the note, so these tests need no voice and no analysis. Tokens
// in the text may be separated by a comma or a bar.
juce::ValueTree NoteWithPhonemes(int clock, int duration, const juce::String& phonemes) {
    juce::ValueTree note = NoteTrack::MakeEvent(clock, duration, "a", 60, 0, 3, false, false, false, 1, false);
    note.setProperty(ScoreIds::Phoneme, phonemes, nullptr);
    return note;
}

// Has to return void, because ASSERT_TRUE leaves the function without a value.
void Fill(NoteTrack& track, std::initializer_list<juce::ValueTree> notes) {
    for (const auto& note : notes) ASSERT_TRUE(track.Add(note, nullptr));
}

}  // namespace

TEST(ScoreFragmentClocks, ScoreEventsClampAtZeroOtherTreesFail) {
    // Each row starts from a clock of 240. Moved by -480 it would be -240: a Note or Sound is set
    // to 0 and the loose shift succeeds, while an Other keeps its 240 and fails. The strict shift
    // does not clamp, so there the Note fails too. Moved by -240 it lands on 0 exactly, which both
    // accept.
    const struct {
        const char* type;
        int offset;
        bool loose;
        int looseClock;
        bool strict;
    } cases[] = {
        {"Note", -480, true, 0, false}, {"Sound", -480, true, 0, false}, {"Other", -480, false, 240, false},
        {"Note", -240, true, 0, true},  {"Other", 100, true, 340, true},
    };
    for (const auto& c : cases) {
        juce::ValueTree tree(c.type);
        tree.setProperty(ScoreIds::Clock, 240, nullptr);
        // Taken before the loose shift, which writes into tree, so that the strict shift starts
        // from 240 as well.
        juce::ValueTree copy = tree.createCopy();
        EXPECT_EQ(ShiftTreeClocks(c.offset, tree), c.loose) << c.type << c.offset;
        EXPECT_EQ(static_cast<int>(tree[ScoreIds::Clock]), c.looseClock) << c.type << c.offset;
        EXPECT_EQ(ShiftTreeClocksStrict(c.offset, copy), c.strict) << c.type << c.offset;
    }
}

TEST(ScoreFragmentClocks, ChildrenMoveFirstAndAFailureStopsTheWalk) {
    juce::ValueTree fragment("Fragment");
    for (int clock : {100, 0, 500}) {
        // The child at 0 gets the type that is not clamped, so a shift by -50 fails exactly there.
        juce::ValueTree child(clock == 0 ? "Other" : "Note");
        child.setProperty(ScoreIds::Clock, clock, nullptr);
        fragment.appendChild(child, nullptr);
    }
    // The first child has already gone from 100 to 50 when the second fails, and the third is not
    // reached. Nothing is rolled back, so after a false result the fragment is partly moved.
    EXPECT_FALSE(ShiftTreeClocks(-50, fragment));
    EXPECT_EQ(static_cast<int>(fragment.getChild(0)[ScoreIds::Clock]), 50);
    EXPECT_EQ(static_cast<int>(fragment.getChild(1)[ScoreIds::Clock]), 0);
    EXPECT_EQ(static_cast<int>(fragment.getChild(2)[ScoreIds::Clock]), 500);
}

TEST(NotePhonemeRanges, NotesClaimTheirLabelsInOrder) {
    // A note searches from where the match before it ended: in the first row note 0 takes labels 0
    // and 1, so note 1 finds s a at 2. In k o k a the run begun at 0 breaks at o, and the search
    // goes on to 2. A note that finds nothing, such as x, leaves the start where it was, so the
    // next one can still match at 0.
    const struct {
        const char* what;
        std::vector<std::string> labels;
        std::vector<juce::String> phonemes;
        int note;
        bool found;
        int first;
        int count;
    } cases[] = {
        {"second of k a s a", {"k", "a", "s", "a"}, {"k,a", "s,a"}, 1, true, 2, 2},
        {"same phoneme twice", {"a", "a"}, {"a", "a"}, 1, true, 1, 1},
        {"bars separate too", {"pau", "k", "a", "pau"}, {"k|a"}, 0, true, 1, 2},
        {"a broken run searches on", {"k", "o", "k", "a"}, {"k,a"}, 0, true, 2, 2},
        {"missing phoneme", {"k", "a"}, {"s,a"}, 0, false, 0, 0},
        {"run cut by the end", {"a", "k"}, {"k,a"}, 0, false, 0, 0},
        {"unmatched note before keeps the search start", {"k", "a"}, {"x", "k,a"}, 1, true, 0, 2},
    };
    for (const auto& c : cases) {
        NoteTrack track;
        for (size_t i = 0; i < c.phonemes.size(); ++i)
            ASSERT_TRUE(track.Add(NoteWithPhonemes(static_cast<int>(i) * 480, 480, c.phonemes[i]), nullptr));
        // Neither an index nor a count can be -7, so a range reported as found but not written
        // would show.
        int first = -7, count = -7;
        EXPECT_EQ(FindNotePhonemeRange(track, c.note, c.labels, first, count), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(first, c.first) << c.what;
            EXPECT_EQ(count, c.count) << c.what;
        }
    }
}

TEST(AnalyzerLanguageList, MainLanguageFirstThenTheOthersTheVoiceSings) {
    // The codes are note languages and the language field is a voice language id, and the two are
    // numbered differently: zh_CN is voice id 2 but note code 3. The romaji flag turns ja_JP into
    // ja_JPr. With language 1, code 2 names en_US again and is not listed twice. Without codes the
    // voice's own language is still listed.
    const struct {
        bool romaji;
        int language;
        std::vector<int64_t> codes;
        const char* expected;
    } cases[] = {
        {false, 0, {1, 2}, "en_US,ja_JP"},
        {true, 0, {1, 2}, "en_US,ja_JPr"},
        {false, 1, {2}, "en_US"},
        {false, 1, {2, 1, 7}, "en_US,en_AU,ja_JP"},
        {true, 4, {5, 1, 3}, "ko_KR,ja_JPr,zh_CN"},
        {false, 2, {3, 4, 6}, "zh_CN,zh_TW,fr_FR"},
        {false, 0, {}, "ja_JP"},
    };
    // Whole strings are compared, so the order counts. It is not that of the codes, as {2, 1, 7}
    // ends in ja_JP, nor does the voice's own language have to lead: language 0 alone gives ja_JP,
    // yet with codes 1 and 2 en_US comes first.
    for (const auto& c : cases)
        EXPECT_EQ(BuildAnalyzerLanguageList(c.romaji, c.language, c.codes), c.expected) << c.expected;
    EXPECT_EQ(VoiceLanguageIdFromLocale("zh_CN"), 2);
    // Values without an entry do not fail: de_DE gets id 1, which the table above shows as en_US,
    // voice id 9 gets note language 0, and xx is dropped from the list, so three locales give two
    // codes.
    EXPECT_EQ(VoiceLanguageIdFromLocale("de_DE"), 1);
    EXPECT_EQ(NoteLanguageFromVoiceLanguageId(2), 3);
    EXPECT_EQ(NoteLanguageFromVoiceLanguageId(9), 0);
    EXPECT_EQ(NoteLanguagesFromLocales({"ja_JP", "xx", "en_US"}), (std::vector<int64_t>{1, 2}));
}

TEST(PhonemeTokens, UnicodeAndUtf8TokensAgree) {
    const juce::String kana = juce::String::charToString(0x304B);
    // The texts have empty tokens at the start, in the middle and at the end, a bar alone, and
    // characters of several UTF-8 bytes, where splitting by bytes and by characters could part
    // ways.
    for (const juce::String& text :
         {juce::String(), juce::String("a"), juce::String("k,a"), juce::String("s|a,b"), juce::String(",a|"),
          juce::String("a,,b"), juce::String("|"), kana + "," + kana + kana + "|x"}) {
        const juce::StringArray tokens = SplitPhonemeTokens(text);
        std::vector<std::string> expected;
        for (const auto& token : tokens) expected.push_back(token.toStdString());
        EXPECT_EQ(SplitPhonemeTokensUtf8(text), expected) << text;
    }
    // Agreement would also hold if both functions dropped empty tokens, so one result is spelled
    // out.
    EXPECT_EQ(SplitPhonemeTokensUtf8("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

namespace {

// Each note before the one asked for claims its labels in turn, searched afresh.
bool SearchedFromTheFirstNote(const NoteTrack& notes, int noteIndex, const std::vector<std::string>& labels, int& first,
                              int& count) {
    if (noteIndex < 0 || noteIndex >= notes.GetNumEvents()) return false;
    // from is the first label still free. With labels a a and two notes of a, note 0 matches 0 to
    // 1 and moves from to 1, so note 1 gets first 1 and count 1. A note without a match leaves
    // from alone.
    size_t from = 0, matchFirst = 0, matchEnd = 0;
    for (int i = 0; i < noteIndex; ++i)
        if (MatchNotePhonemes(notes.tree.getChild(i), labels, from, matchFirst, matchEnd)) from = matchEnd;
    if (!MatchNotePhonemes(notes.tree.getChild(noteIndex), labels, from, matchFirst, matchEnd)) return false;
    // Written on success only. The comparison below relies on a miss leaving the caller's values
    // as they were.
    first = static_cast<int>(matchFirst);
    count = static_cast<int>(matchEnd - matchFirst);
    return true;
}

// Asks the walk of a track of `count` notes for notes rising with repeats and skips,
// then some going back, and some out of range: each answer is the search's of that note.
void ExpectWalkFindsWhatTheSearchFinds(NotePhonemeWalk& walk, const NoteTrack& track, int count,
                                       const std::vector<std::string>& labels, juce::Random& random, int round,
                                       int& found, int& missed) {
    // n grows by 0, 1 or 2, so a note may be asked for twice running or passed over. The four
    // extra draws lie between -1 and count, both of which are out of range, and may jump back.
    std::vector<int> asked;
    for (int n = -1; n <= count; n += random.nextInt(3)) asked.push_back(n);
    for (int k = 0; k < 4; ++k) asked.push_back(random.nextInt(count + 2) - 1);
    // One walk answers all the questions, so whatever it keeps from one answer must not distort
    // the next, above all when n goes back.
    for (const int n : asked) {
        // Both sides start at -7, so on a miss the checks below also require that Find leaves its
        // outputs untouched.
        int first = -7, phonemeCount = -7, expectedFirst = -7, expectedCount = -7;
        const bool expected = SearchedFromTheFirstNote(track, n, labels, expectedFirst, expectedCount);
        // A failure here ends only this function, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(walk.Find(n, first, phonemeCount), expected) << "round " << round << " note " << n;
        EXPECT_EQ(first, expectedFirst) << "round " << round << " note " << n;
        EXPECT_EQ(phonemeCount, expectedCount) << "round " << round << " note " << n;
        ++(expected ? found : missed);
    }
}

}  // namespace

TEST(NotePhonemeWalk, FindsWhatTheSearchOfEachNoteFinds) {
    static const char* const kWalkPhonemes[] = {"a", "k", "s", "pau", "br"};
    // The fixed seed gives the same rounds on every run, so the round named in a failure message
    // can be reached again.
    juce::Random random(9801);
    int found = 0, missed = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> labels;
        // Labels are drawn from all five names but the notes' tokens from the first four, so br
        // belongs to no note and breaks runs. The list holds up to 39 labels and may be empty.
        for (int k = random.nextInt(40); k > 0; --k) labels.push_back(kWalkPhonemes[random.nextInt(5)]);
        NoteTrack track;
        const int count = 1 + random.nextInt(15);
        for (int n = 0; n < count; ++n) {
            juce::String phonemes;
            // t counts down to 0 inclusive, which gives one to three tokens.
            for (int t = random.nextInt(3); t >= 0; --t)
                phonemes += juce::String(phonemes.isEmpty() ? "" : ",") + kWalkPhonemes[random.nextInt(4)];
            ASSERT_TRUE(track.Add(NoteWithPhonemes(n * 480, 480, random.nextInt(8) == 0 ? "" : phonemes), nullptr));
        }
        NotePhonemeWalk walk(track, labels);
        ASSERT_NO_FATAL_FAILURE(
            ExpectWalkFindsWhatTheSearchFinds(walk, track, count, labels, random, round, found, missed));
    }
    // Without these minimums, a change to the generator that made nearly every search miss would
    // still pass while testing little.
    EXPECT_GT(found, 100);
    EXPECT_GT(missed, 100);
}

TEST(NotePhonemeWalk, GivenTheCutFindsWhatTheSearchOfEachNoteFinds) {
    static const char* const kWalkPhonemes[] = {"a", "k", "s", "pau", "br"};
    juce::Random random(9802);
    int found = 0, missed = 0, splitRounds = 0, clocklessRounds = 0, earlyRounds = 0, unorderedRounds = 0;
    int cutRounds = 0, inNoteOrderRounds = 0;
    for (int round = 0; round < 400; ++round) {
        // The labels are the notes' own tokens in order, now and then with a label between
        // two of a note's tokens (the cut's segment then is no run of its tokens), one
        // before a note (a gap) or a token left out (no cut).
        std::vector<std::string> labels;
        NoteTrack track;
        const int count = 1 + random.nextInt(15);
        bool split = false, clockless = false, early = false, unordered = false;
        for (int n = 0; n < count; ++n) {
            std::vector<std::string> tokens;
            for (int t = random.nextInt(3); t >= 0; --t) tokens.push_back(kWalkPhonemes[random.nextInt(4)]);
            if (random.nextInt(8) == 0) tokens.clear();
            juce::String phonemes;
            for (const auto& token : tokens) phonemes += juce::String(phonemes.isEmpty() ? "" : ",") + token;
            // This label is br, which is in no note's tokens, so no note can claim it.
            if (random.nextInt(6) == 0) labels.push_back(kWalkPhonemes[4]);
            for (size_t t = 0; t < tokens.size(); ++t) {
                // t > 0 keeps the extra label between two tokens of the same note: k,a may give
                // the labels k br a.
                if (t > 0 && random.nextInt(10) == 0) {
                    labels.push_back(kWalkPhonemes[random.nextInt(5)]);
                    split = true;
                }
                if (random.nextInt(40) != 0) labels.push_back(tokens[t]);
            }
            juce::ValueTree note = NoteWithPhonemes(n * 480, 480, phonemes);
            // Notes without a Clock, before the song's start or out of time order are put
            // in as only a tree written in place holds them.
            const int placing = random.nextInt(12);
            // About a quarter of the notes get an unusual clock: none at all, one from -1440 to
            // -480, or a random place on the grid of the track.
            if (placing == 0) {
                note.removeProperty(ScoreIds::Clock, nullptr);
                // Counted only for a note with tokens, since one without puts no labels of its own
                // into the list.
                clockless = clockless || !tokens.empty();
            } else if (placing == 1) {
                note.setProperty(ScoreIds::Clock, -480 * (1 + random.nextInt(3)), nullptr);
                early = early || !tokens.empty();
            } else if (placing == 2) {
                note.setProperty(ScoreIds::Clock, 480 * random.nextInt(count), nullptr);
                unordered = true;
            }
            // appendChild puts the note last whatever its clock. Either branch adds exactly one
            // note, so the tree ends up with count notes, the bound used for the questions.
            if (placing <= 2)
                track.tree.appendChild(note, nullptr);
            else
                ASSERT_TRUE(track.Add(note, nullptr));
        }
        // Without labels the cut has no segments, and no note is found.
        if (round % 40 == 0) labels.clear();
        std::vector<PhonemeSegment> cut;
        // The kinds of round are counted only after this point, so the minimums at the end speak
        // of rounds that were really compared.
        if (!BuildPhonemeSegments(labels, track, cut)) continue;
        ++cutRounds;
        splitRounds += split ? 1 : 0;
        clocklessRounds += clockless ? 1 : 0;
        earlyRounds += early ? 1 : 0;
        unorderedRounds += unordered ? 1 : 0;
        NotePhonemeWalk walk(track, labels, &cut);
        ASSERT_NO_FATAL_FAILURE(
            ExpectWalkFindsWhatTheSearchFinds(walk, track, count, labels, random, round, found, missed));
        // Told the cut is in note order where the counts of it say so, the walk looks its
        // notes up and finds the same.
        const bool inNoteOrder = OutOfOrder(cut) == 0 && NoteOrderBreaks(cut) == 0;
        inNoteOrderRounds += inNoteOrder ? 1 : 0;
        // A walk of its own, so it starts fresh. Where the cut is not in note order it is told so,
        // and must still give the same answers.
        NotePhonemeWalk lookingUp(track, labels, &cut, inNoteOrder);
        ASSERT_NO_FATAL_FAILURE(
            ExpectWalkFindsWhatTheSearchFinds(lookingUp, track, count, labels, random, round, found, missed));
    }
    EXPECT_GT(cutRounds, 200);
    EXPECT_GT(inNoteOrderRounds, 40);
    EXPECT_GT(splitRounds, 40);
    EXPECT_GT(clocklessRounds, 40);
    EXPECT_GT(earlyRounds, 40);
    EXPECT_GT(unorderedRounds, 40);
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 300);
}

namespace {

// The match of a note's whole token list, cut first, at the first place from `from`.
bool MatchedAsWholeTokens(const juce::String& phonemes, const std::vector<std::string>& labels, size_t from,
                          size_t& first, size_t& end) {
    const std::vector<std::string> wanted = SplitPhonemeTokensUtf8(phonemes);
    if (wanted.empty()) return false;
    // After a break the next try is at start + 1, not at the place of the break, so overlapping
    // runs are found: k,k,a in k k k a breaks at 2 and matches at 1.
    for (size_t start = from; start < labels.size(); ++start) {
        size_t matched = 0;
        while (matched < wanted.size() && start + matched < labels.size() && labels[start + matched] == wanted[matched])
            ++matched;
        if (matched == wanted.size()) {
            first = start;
            end = start + matched;
            return true;
        }
        // The run matched up to the end of the labels, so fewer labels are left than tokens
        // wanted, and a later start has fewer still. With k,a,k against a k a, the try at 1
        // matches two and stops there.
        if (matched > 0 && start + matched >= labels.size()) return false;
    }
    return false;
}

}  // namespace

// Texts with empty tokens, bars, separators at either end and several-byte characters,
// against label lists that hold them, cut them short or break them off.
TEST(NotePhonemeRanges, AMatchReadInPlaceFindsWhatTheWholeTokenListFinds) {
    const juce::String kana = juce::String::charToString(0x304B);
    // The empty piece can meet the empty tokens of texts like a,,k. The label a|k equals no token,
    // because a bar in a text separates. The 6 and 11 passed to nextInt below are the sizes of
    // these two lists and must change with them.
    const std::vector<std::string> pieces = {"a", "k", "", kana.toStdString(), "pau", "a|k"};
    const juce::String texts[] = {"a", "k,a", "a|k", "a,,k", ",a", "a,", "|", ",", kana, kana + ",a|" + kana, "k,a,k"};
    juce::Random random(9802);
    int found = 0, missed = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::string> labels;
        for (int k = random.nextInt(12); k > 0; --k) labels.push_back(pieces[static_cast<size_t>(random.nextInt(6))]);
        const juce::String& text = texts[random.nextInt(11)];
        const juce::ValueTree note = NoteWithPhonemes(480, 480, text);
        // May lie at or past the end of a short label list, where nothing is found.
        const size_t from = static_cast<size_t>(random.nextInt(4));
        // A list has at most 11 labels, so 99 cannot be a real position, and on a miss both sides
        // must leave it in place.
        size_t first = 99, end = 99, expectedFirst = 99, expectedEnd = 99;
        const bool expected = MatchedAsWholeTokens(text, labels, from, expectedFirst, expectedEnd);
        ASSERT_EQ(MatchNotePhonemes(note, labels, from, first, end), expected) << "round " << round << " " << text;
        EXPECT_EQ(first, expectedFirst) << "round " << round << " " << text;
        EXPECT_EQ(end, expectedEnd) << "round " << round << " " << text;
        ++(expected ? found : missed);
    }
    EXPECT_GT(found, 150);
    EXPECT_GT(missed, 150);
}

TEST(PhonemeSegments, NotesAndTheGapsBetweenThem) {
    NoteTrack track;
    Fill(track, {NoteWithPhonemes(480, 480, "k,a"), NoteWithPhonemes(1920, 480, "s|a")});
    std::vector<PhonemeSegment> segments;
    ASSERT_TRUE(BuildPhonemeSegments({"pau", "k", "a", "br", "s", "a", "pau"}, track, segments));
    ASSERT_EQ(segments.size(), 4u);
    // first and end count five values per label, with end one past the last: pau takes 0 to 5, k a
    // 5 to 15, br 15 to 20 and s a 20 to 30. The gaps fill the time before the first note and from
    // 960 to 1920 between the two. The closing pau lies after the last note and gets no segment.
    const struct {
        int start, length, first, end;
        bool gap;
        int note;
        std::vector<std::string> phonemes;
    } expected[] = {
        {0, 480, 0, 5, true, -1, {"pau"}},
        {480, 480, 5, 15, false, 0, {"k", "a"}},
        {960, 960, 15, 20, true, -1, {"br"}},
        {1920, 480, 20, 30, false, 1, {"s", "a"}},
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].start, expected[i].start) << i;
        EXPECT_EQ(segments[i].length, expected[i].length) << i;
        EXPECT_EQ(segments[i].first, expected[i].first) << i;
        EXPECT_EQ(segments[i].end, expected[i].end) << i;
        EXPECT_EQ(segments[i].gap, expected[i].gap) << i;
        EXPECT_EQ(segments[i].noteIndex, expected[i].note) << i;
        EXPECT_EQ(segments[i].phonemes.Get(), expected[i].phonemes) << i;
    }
    // The labels stop before the s a of the second note, so there is no cut. An empty label list
    // is not a failure: it succeeds and leaves no segments.
    EXPECT_FALSE(BuildPhonemeSegments({"pau", "k", "a"}, track, segments));
    EXPECT_TRUE(BuildPhonemeSegments({}, track, segments));
    EXPECT_TRUE(segments.empty());
}

TEST(PhonemeSegments, MatchesFollowTheNotesAndKeepOnlyUnchangedOnes) {
    const std::vector<PhonemeSegment> oldSegments{
        {0, 480, {"pau"}, 0, 5, true, -1},
        {480, 480, {"k", "a"}, 5, 15, false, 0},
        {960, 480, {"s", "a"}, 15, 25, false, 1},
    };
    const std::vector<PhonemeSegment> newSegments{
        {0, 480, {"pau"}, 0, 5, true, -1},          // same gap
        {480, 480, {"t", "a"}, 5, 15, false, 0},    // lyric changed its phonemes
        {1440, 480, {"s", "a"}, 15, 25, false, 1},  // moved, same length and phonemes
        {1920, 480, {"k", "a"}, 25, 35, false, 2},  // added
    };
    std::vector<int> matches;
    // The third argument gives each new note its index among the old notes, or -1 if it was added.
    // New note 1 matches old segment 2 although its start went from 960 to 1440, as notes go by
    // origin, length and phonemes. The added note gets -1 even though its length and phonemes
    // equal those of old segment 1.
    MatchPhonemeSegments(oldSegments, newSegments, {0, 1, -1}, matches);
    EXPECT_EQ(matches, (std::vector<int>{0, -1, 2, -1}));
}

namespace {

// The match as a scan of the old list for every new segment.
std::vector<int> MatchesByScan(const std::vector<PhonemeSegment>& oldSegments,
                               const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& origins) {
    std::vector<int> matches(newSegments.size(), -1);
    for (size_t n = 0; n < newSegments.size(); ++n) {
        const PhonemeSegment& segment = newSegments[n];
        if (segment.gap) {
            for (size_t o = 0; o < oldSegments.size(); ++o) {
                const PhonemeSegment& old = oldSegments[o];
                // Stops at the first later start even if the old list is not sorted: with old
                // starts 0, 720 and 480, a new gap at 480 is not found. MatchPhonemeSegments has
                // to agree on such lists too.
                if (old.start > segment.start) break;
                // Gaps go by start and length alone, without their phonemes, and the first of
                // several equal ones wins.
                if (old.gap && old.start == segment.start && old.length == segment.length) {
                    matches[n] = static_cast<int>(o);
                    break;
                }
            }
            continue;
        }
        const int j = segment.noteIndex;
        // A note index beyond origins is treated like an added note and keeps -1.
        if (j < 0 || static_cast<size_t>(j) >= origins.size() || origins[static_cast<size_t>(j)] < 0) continue;
        for (size_t o = 0; o < oldSegments.size(); ++o) {
            const PhonemeSegment& old = oldSegments[o];
            // The first old segment of that note decides. If its length or phonemes differ, the
            // scan still ends, and a later segment with the same note index is not tried.
            if (!old.gap && old.noteIndex == origins[static_cast<size_t>(j)]) {
                if (old.length == segment.length && old.phonemes == segment.phonemes) matches[n] = static_cast<int>(o);
                break;
            }
        }
    }
    return matches;
}

// Segments on a coarse grid, so that starts, lengths, phonemes and note indices repeat;
// starts mostly rise, but overlapping notes make a gap start after the next note.
std::vector<PhonemeSegment> RandomSegments(juce::Random& random, int count, int notes) {
    static const std::vector<std::vector<std::string>> kPhonemes{{"pau"}, {"pau", "pau"}, {"k", "a"}, {"a"}, {"br"}};
    std::vector<PhonemeSegment> segments;
    int start = 0;
    for (int i = 0; i < count; ++i) {
        PhonemeSegment segment;
        segment.gap = random.nextInt(3) == 0;
        // Moves on by 0 to 720, with 480 taken off about once in six, so a start can fall back by
        // up to 480. Only the stored start is held at 0; the running one may go below it.
        start += random.nextInt(4) * 240 - (random.nextInt(6) == 0 ? 480 : 0);
        segment.start = std::max(0, start);
        segment.length = (1 + random.nextInt(3)) * 240;
        segment.phonemes = kPhonemes[static_cast<size_t>(random.nextInt(static_cast<int>(kPhonemes.size())))];
        segment.noteIndex = segment.gap ? -1 : random.nextInt(notes);
        segments.push_back(std::move(segment));
    }
    return segments;
}

}  // namespace

TEST(PhonemeSegments, MatchesOfRandomSegmentsAreThoseOfAScanOfTheOldList) {
    juce::Random random(98);
    int gapsMatched = 0, notesMatched = 0;
    for (int round = 0; round < 400; ++round) {
        const int notes = 1 + random.nextInt(12);
        const std::vector<PhonemeSegment> oldSegments = RandomSegments(random, random.nextInt(25), notes);
        // notes + 2 lets a new segment name a note past the end of origins.
        const std::vector<PhonemeSegment> newSegments = RandomSegments(random, random.nextInt(25), notes + 2);
        std::vector<int> origins;
        // The limit is drawn again on each pass, so origins gets between notes and notes + 2
        // entries. Values run from -2 to notes: negative ones mean added, and notes itself is an
        // index that no old segment has.
        for (int n = 0; n < notes + random.nextInt(3); ++n) origins.push_back(random.nextInt(notes + 3) - 2);
        // Starts with a stale entry, which the call has to replace and not append to.
        std::vector<int> matches{7};
        MatchPhonemeSegments(oldSegments, newSegments, origins, matches);
        ASSERT_EQ(matches, MatchesByScan(oldSegments, newSegments, origins)) << "round " << round;
        for (size_t n = 0; n < matches.size(); ++n)
            if (matches[n] >= 0) ++(newSegments[n].gap ? gapsMatched : notesMatched);
    }
    // The cases cover both kinds of match.
    EXPECT_GT(gapsMatched, 50);
    EXPECT_GT(notesMatched, 50);
}

// A long song edited in a few places: the new list is mostly the old one, here and there
// shifted, so the searches of neighbouring segments land near each other and far apart.
TEST(PhonemeSegments, MatchesOfALongEditedListAreThoseOfAScanOfTheOldList) {
    juce::Random random(9898);
    int gapsMatched = 0, notesMatched = 0;
    for (int round = 0; round < 60; ++round) {
        const int notes = 200;
        const std::vector<PhonemeSegment> oldSegments = RandomSegments(random, 400, notes);
        std::vector<PhonemeSegment> newSegments = oldSegments;
        for (int edit = random.nextInt(4); edit >= 0; --edit) {
            const int at = random.nextInt(static_cast<int>(newSegments.size()));
            // The edits disturb the match in different ways. Erasing and inserting move later
            // segments to other positions, and inserted ones count their starts from 0 again, so
            // starts fall in mid list. The shift by 480 takes gaps off their old starts, while
            // notes can still match by origin.
            switch (random.nextInt(4)) {
                case 0: newSegments[static_cast<size_t>(at)].length += 240; break;
                case 1: newSegments.erase(newSegments.begin() + at); break;
                case 2: {
                    const std::vector<PhonemeSegment> added = RandomSegments(random, 3, notes);
                    newSegments.insert(newSegments.begin() + at, added.begin(), added.end());
                    break;
                }
                default:
                    for (size_t k = static_cast<size_t>(at); k < newSegments.size(); ++k) newSegments[k].start += 480;
                    break;
            }
        }
        std::vector<int> origins(static_cast<size_t>(notes));
        // Notes keep their index except for about one in twenty, which is marked as added.
        for (int n = 0; n < notes; ++n) origins[static_cast<size_t>(n)] = random.nextInt(20) == 0 ? -1 : n;
        std::vector<int> matches;
        MatchPhonemeSegments(oldSegments, newSegments, origins, matches);
        ASSERT_EQ(matches, MatchesByScan(oldSegments, newSegments, origins)) << "round " << round;
        for (size_t n = 0; n < matches.size(); ++n)
            if (matches[n] >= 0) ++(newSegments[n].gap ? gapsMatched : notesMatched);
    }
    EXPECT_GT(gapsMatched, 1000);
    EXPECT_GT(notesMatched, 1000);
}

TEST(PhonemeSegments, CarryKeepsAbsoluteTicksInPlaceAndDistancesWhenMoved) {
    const PhonemeSegment old{480, 480, {"a"}, 0, 5, false, 0};
    const std::vector<double> savedTicks{500, 600, 700, 800, 950};
    const std::vector<double> offsets{0, 20, 0, 0, -10};
    const std::vector<double> newDefaults{480, 600, 680, 800, 980};
    std::vector<double> newOffsets(5, 0.0);
    // The segment has not moved, so a changed value keeps its saved tick, measured from the new
    // default: value 1 gives 600 - 600 = 0 and value 4 gives 950 - 980 = -30. Value 0 had no
    // offset and stays 0, although 500 differs from 480.
    CarryOverTiming(old, {480, 480, {"a"}, 0, 5, false, 0}, savedTicks, newDefaults, offsets, newOffsets);
    EXPECT_EQ(newOffsets, (std::vector<double>{0, 0, 0, 0, -30}));

    std::fill(newOffsets.begin(), newOffsets.end(), 0.0);
    // The start went from 480 to 960, so the saved ticks no longer apply and the offsets 20 and
    // -10 are taken over as they are.
    CarryOverTiming(old, {960, 480, {"a"}, 0, 5, false, 0}, savedTicks, newDefaults, offsets, newOffsets);
    EXPECT_EQ(newOffsets, (std::vector<double>{0, 20, 0, 0, -10}));

    // Filled with 7 because zeros could not tell an untouched list from one with zeros written
    // into it. The new segment ends at 6, while newOffsets has five values.
    std::fill(newOffsets.begin(), newOffsets.end(), 7.0);
    CarryOverTiming(old, {0, 480, {"a"}, 0, 6, false, 0}, savedTicks, newDefaults, offsets, newOffsets);
    EXPECT_EQ(newOffsets, std::vector<double>(5, 7.0));  // beyond the new offsets: nothing
}

}  // namespace cantelo
