/*
 * Exercises the stages of Chinese lyric conversion one at a time, from table lookup and script
 * rewriting to splitting a syllable and spreading it over notes. The two rewriting converters get
 * a LyricRecorder as their next stage, so a test compares the lyrics handed on and needs no
 * phonemes. Tables are short inline texts, settings are copied from the zh_CN package, and CRF
 * models are built in memory. Loading and configuring come before a lookup, because the converters
 * answer from what those calls left in them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/core/tests/StreamTestSources.h"
#include "engine/lyrics/BopomofoToPinyinConverter.h"
#include "engine/lyrics/DiphthongConverter.h"
#include "engine/lyrics/GraphemeToPinyinConverter.h"
#include "engine/lyrics/MandarinSyllableToPhoneme.h"
#include "engine/lyrics/PinyinTable.h"
#include "engine/lyrics/PinyinToPhonemeConverter.h"
#include "engine/lyrics/SyllableDistribution.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::CrfModelSpec;
using nwsinger2::testing::CrfModelWriter;
using nwsinger2::testing::FailingInput;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;

namespace {

// The stream is gone when this returns, so later Find calls must work from what Load has already
// taken in.
bool LoadTable(PinyinTable& table, const std::string& text) {
    ConstMemoryStream stream(text.data(), text.size());
    return table.Load(stream);
}

// Remembers the lyrics the previous stage handed on.
class LyricRecorder : public ILyricConverter {
public:
    // One entry per note of the latest Convert call, in note order, with an empty string for a
    // note that has no lyric.
    std::vector<std::string> lyrics;

    // Clearing first lets one recorder serve a whole table of cases. It adds no syllables, so the
    // notes stay unconverted.
    bool Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) override {
        lyrics.clear();
        for (ConvertableIterator it = first; it != last; ++it) lyrics.push_back((*it)->GetLyric());
        return true;
    }
    void GetSilencePhoneme(std::string& out) const override { out = "sil"; }
    bool IsSupportedLanguage(int32_t language) const override { return language == kLanguageMandarin; }
    // The fixed answer "recorder" lets a test tell that a question was passed on and not answered
    // by the stage in front.
    bool IsConvertible(uint64_t, int32_t, std::string& out) const override {
        out = "recorder";
        return true;
    }
};

// The separator goes before every item but the first, so empty items stay visible: "zhong1", ""
// and "guo2" joined by "|" give "zhong1||guo2".
std::string Joined(const std::vector<std::string>& texts, const char* separator = " ") {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) joined += (i == 0 ? "" : separator) + texts[i];
    return joined;
}

// Returns a copy, since the package is a temporary that ends with the statement. A test can
// therefore edit its settings without touching another test's.
Configuration Settings() {
    return ChinesePackage("zh_CN").Settings();
}

}  // namespace

TEST(PinyinTable, LongestPrefixWins) {
    PinyinTable table;
    // The text mixes what a table may hold: a line ending in CR LF, a comment line, a third field
    // that is ignored, and an empty line.
    ASSERT_TRUE(LoadTable(table, "中 zhong1\n中国 zhong1guo2\r\n# comment only\n你好 ni3hao3 extra\n\n"));
    // Lengths count UTF-8 bytes, three for each of these characters. 中国人 starts with both 中 and
    // 中国, and the longer entry wins with 6 bytes, leaving 人 unread. A miss gives an empty value
    // and length 0.
    const struct {
        const char* text;
        const char* value;
        uint64_t length;
    } cases[] = {
        {"中国人", "zhong1guo2", 6}, {"中", "zhong1", 3}, {"你好吗", "ni3hao3", 6}, {"人", "", 0}, {"", "", 0}};
    for (const auto& c : cases) {
        const PinyinTable::Result found = table.Find(c.text);
        EXPECT_EQ(found.IsFound(), c.length > 0) << c.text;
        EXPECT_EQ(found.GetValue(), c.value) << c.text;
        EXPECT_EQ(found.GetLength(), c.length) << c.text;
    }
}

TEST(PinyinTable, BadLinesFailTheLoad) {
    // A line needs two fields once its comment is cut, so "ni3 # one field" fails, as does a line
    // of blanks, although empty text loads. A key given twice fails too.
    const struct {
        const char* text;
        bool loads;
    } cases[] = {
        {"", true},       {"# nothing\n", true}, {"ni3 # one field\n", false}, {"a x\na y\n", false},
        {"   \n", false}, {" ni3 hao3\n", true}, {"a b\tc\n", true},
    };
    for (const auto& c : cases) {
        PinyinTable table;
        EXPECT_EQ(LoadTable(table, c.text), c.loads) << c.text;
    }
    PinyinTable table;
    ASSERT_TRUE(LoadTable(table, " ni3 hao3\n"));
    // The leading blank is not trimmed away to make ni3 the key, so the line loads but ni3 cannot
    // be found.
    EXPECT_FALSE(table.Find("ni3").IsFound());
    EXPECT_FALSE(LoadTable(table, "a x\na y\n"));
    // The load stopped at the second "a", and the value of the first one stays. A false result
    // does not mean that the table is unchanged.
    EXPECT_EQ(table.Find("a").GetValue(), "x");
}

TEST(PinyinTable, AStreamThatFailsPartWayFailsTheLoad) {
    const std::string text = "ni3 ni\nhao3 hao\n";
    PinyinTable table;
    // The offset is 7, just after the first newline, so "ni3 ni" arrives whole and the break comes
    // before any of the second line.
    FailingInput broken(text, text.find("hao3"));
    EXPECT_FALSE(table.Load(broken));
    // Lines read before the break remain in the table, so callers have to go by the result of Load
    // and not by whether entries exist.
    EXPECT_TRUE(table.Find("ni3").IsFound());
    EXPECT_FALSE(table.Find("hao3").IsFound());
}

TEST(GraphemeToPinyinConverter, RewritesLyricsForTheNextStage) {
    // Declared before the converter that is given its address, so it is destroyed after it.
    LyricRecorder recorder;
    GraphemeToPinyinConverter hanzi(&recorder);
    ConstMemoryStream none("", 0);
    const std::string table =
        "你 ni3\n好 hao3\n中 zhong1\n中国 zhong1guo2\n国 guo2\n两 a\n两个 x\n人 ren2\n中国人 zhong1guo2ren2\n"
        "花 hua1\n儿 er2\n花儿 huar1\n西 xi1\n安 an1\n西安 xi1'an1\n";
    ConstMemoryStream stream(table.data(), table.size());
    ASSERT_TRUE(hanzi.Load(stream));
    // Notes from kBegin to kEnd are looked up as one word and the reading is dealt back by
    // character: 中 and 国 give zhong1guo2, then "zhong1|guo2". An apostrophe stays with the note
    // before it. The one-letter reading "x" cannot cover two notes, so 两 keeps its lyric. A word
    // still open at the last note is not rewritten. Unknown text after a match is dropped, but a
    // lyric that starts with unknown text is kept.
    const struct {
        std::vector<std::pair<const char*, ScoreSyllabic>> notes;
        const char* lyrics;
    } cases[] = {
        {{{"你", ScoreSyllabic::kSingle}, {"好", ScoreSyllabic::kSingle}}, "ni3|hao3"},
        {{{"中", ScoreSyllabic::kBegin}, {"国", ScoreSyllabic::kEnd}}, "zhong1|guo2"},
        {{{"中", ScoreSyllabic::kBegin}, {"国", ScoreSyllabic::kMiddle}, {"人", ScoreSyllabic::kEnd}},
         "zhong1|guo2|ren2"},
        {{{"中国", ScoreSyllabic::kBegin}, {"人", ScoreSyllabic::kEnd}}, "zhong1guo2|ren2"},
        {{{"中", ScoreSyllabic::kBegin}, {"国人", ScoreSyllabic::kEnd}}, "zhong1|guo2ren2"},
        {{{"中", ScoreSyllabic::kBegin}, {"", ScoreSyllabic::kMiddle}, {"国", ScoreSyllabic::kEnd}}, "zhong1||guo2"},
        {{{"中#", ScoreSyllabic::kBegin}, {"国", ScoreSyllabic::kEnd}}, "zhong1#|guo2"},
        {{{"西", ScoreSyllabic::kBegin}, {"安", ScoreSyllabic::kEnd}}, "xi1'|an1"},
        // A reading that does not split by character keeps the word whole on
        // the last note, the first note holding one letter to join it.
        {{{"花", ScoreSyllabic::kBegin}, {"儿", ScoreSyllabic::kEnd}}, "h|uar1"},
        {{{"中", ScoreSyllabic::kSingle}, {"国", ScoreSyllabic::kSingle}}, "zhong1|guo2"},
        {{{"xyz", ScoreSyllabic::kSingle}, {"你", ScoreSyllabic::kSingle}}, "xyz|ni3"},
        {{{" (A)", ScoreSyllabic::kSingle}, {"", ScoreSyllabic::kSingle}}, "(A)|"},
        {{{"你#", ScoreSyllabic::kSingle}}, "ni3#"},
        {{{"你好#", ScoreSyllabic::kSingle}}, "ni3hao3#"},
        {{{"两", ScoreSyllabic::kBegin}, {"个", ScoreSyllabic::kEnd}}, "两|x"},
        {{{"中", ScoreSyllabic::kSingle}, {"国", ScoreSyllabic::kBegin}}, "zhong1|国"},
        {{{"你 好", ScoreSyllabic::kSingle}}, "ni3hao3"},
        {{{"你x好", ScoreSyllabic::kSingle}}, "ni3"},
    };
    for (const auto& c : cases) {
        LabelNotes notes;
        for (const auto& [lyric, syllabic] : c.notes) {
            notes.Add(std::make_unique<LabelNote>(lyric, kLanguageMandarin, syllabic));
        }
        EXPECT_TRUE(hanzi.Convert("utf-8", notes.begin(), notes.end()));
        EXPECT_EQ(Joined(recorder.lyrics, "|"), c.lyrics) << c.notes[0].first;
    }
    // A rest carries no word mark, so it ends the word: each side is looked
    // up on its own.
    LabelNotes notes;
    notes.Add(std::make_unique<LabelNote>("中", kLanguageMandarin, ScoreSyllabic::kBegin));
    notes.AddRest();
    notes.Add(std::make_unique<LabelNote>("国", kLanguageMandarin, ScoreSyllabic::kEnd));
    EXPECT_TRUE(hanzi.Convert("utf-8", notes.begin(), notes.end()));
    // The empty entry in the middle is the rest, which is handed on to the next stage like the
    // other notes.
    EXPECT_EQ(Joined(recorder.lyrics, "|"), "zhong1||guo2");
    std::string out;
    // The converter does not answer these questions itself; the replies are those of the recorder
    // behind it.
    EXPECT_TRUE(hanzi.IsConvertible(3, kLanguageMandarin, out));
    EXPECT_EQ(out, "recorder");
    EXPECT_TRUE(hanzi.IsSupportedLanguage(kLanguageMandarin));
    hanzi.GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil");
}

TEST(BopomofoToPinyinConverter, ToneMarksAroundTheSyllable) {
    LyricRecorder recorder;
    BopomofoToPinyinConverter bopomofo(&recorder);
    const std::string table = "ㄇㄚ ma\nㄋㄧ ni\n";
    ConstMemoryStream stream(table.data(), table.size());
    ASSERT_TRUE(bopomofo.Load(stream));
    bopomofo.Configure(Settings());
    // Bytes consumed are three per letter and two per tone mark, so ㄇㄚˇ takes 3 + 3 + 2 = 8 and
    // bare ㄇㄚ takes 6 and gets tone 1. Only one mark is used: in ˙ㄇㄚ˙ the leading one counts and
    // the last is left. Lookup takes one syllable from the start of the text and does not search
    // past an unknown one.
    const struct {
        const char* text;
        const char* pinyin;
        uint64_t consumed;
    } cases[] = {
        {"ㄇㄚˇ", "ma3", 8}, {"ㄇㄚ", "ma1", 6},      {"˙ㄇㄚ", "ma0", 8},  {"˙", "", 0},        {"ㄅㄚ", "", 0},
        {"ㄅㄚㄇㄚ", "", 0}, {"ㄇㄚˋㄋㄧ", "ma4", 8}, {"˙ㄇㄚ˙", "ma0", 8}, {"ㄇㄚ˙", "ma0", 8}, {"ㄋㄧxyz", "ni1", 6},
    };
    for (const auto& c : cases) {
        const GraphemeToPinyinConverter::Result result = bopomofo.Lookup(c.text);
        EXPECT_EQ(result.pinyin, c.pinyin) << c.text;
        EXPECT_EQ(result.consumed, c.consumed) << c.text;
    }

    Configuration settings = Settings();
    settings.Erase("BOPOMOFO_TONE_SYMBOLS_2");
    // The empty items let tone 4 match a syllable without a mark. With the tone 2 list erased, ˊ
    // is no longer a mark, so ㄇㄚˊ is read as bare ㄇㄚ: ma4, with only 6 bytes consumed.
    settings.Set("BOPOMOFO_TONE_SYMBOLS_4", "ˋ,,");
    bopomofo.Configure(settings);
    EXPECT_EQ(bopomofo.Lookup("ㄇㄚˊ").pinyin, "ma4");
    EXPECT_EQ(bopomofo.Lookup("ㄇㄚˊ").consumed, 6u);
    EXPECT_EQ(bopomofo.Lookup("ㄇㄚˇ").pinyin, "ma3");

    LabelNotes notes;
    // Convert repeats the lookup from where the last one stopped. The first takes 8 bytes for ma3,
    // the second starts at the next ㄇ and gives ma0.
    notes.Add("ㄇㄚˇㄇㄚ˙", kLanguageMandarin);
    bopomofo.Convert("utf-8", notes.begin(), notes.end());
    EXPECT_EQ(Joined(recorder.lyrics), "ma3ma0");
    bopomofo.Clear();
    EXPECT_EQ(bopomofo.Lookup("ㄇㄚ").pinyin, "");
}

TEST(PinyinToPhonemeConverter, ToneMarksBecomeDigits) {
    PinyinToPhonemeConverter pinyin(kLanguageMandarin);
    // No marks are known before Configure, so the text comes back unchanged.
    EXPECT_EQ(pinyin.ConvertToneMarks("zhōngguó"), "zhōngguó");
    pinyin.Configure(Settings());
    // The digit goes to the end of the syllable and not behind the marked vowel, so the end has to
    // be found. In xīnán the n opens the next syllable, giving xi1nan2, while in bānrè it closes
    // the first, giving ban1re4. The ng of chángé stays together before a vowel. ǜ is written v,
    // and a syllable without a mark gets no digit.
    const struct {
        const char* marked;
        const char* digits;
    } cases[] = {
        {"zhōngguó", "zhong1guo2"}, {"xī'ān", "xi1'an1"}, {"huār", "huar1"},      {"mā", "ma1"},
        {"nǐhǎo", "ni3hao3"},       {"xīnán", "xi1nan2"}, {"ēr", "er1"},          {"lǜ", "lv4"},
        {"tiān", "tian1"},          {"ma", "ma"},         {"chángé", "chang2e2"}, {"bānrè", "ban1re4"},
    };
    for (const auto& c : cases) EXPECT_EQ(pinyin.ConvertToneMarks(c.marked), c.digits) << c.marked;
    Configuration settings = Settings();
    // ē is listed without a replacement and so is no mark any more. Configure replaces the earlier
    // list, which is why māmē keeps its ē.
    settings.Set("PINYIN_TONE_MARKS_1", "ā:a, ē, :x, ō:");
    pinyin.Configure(settings);
    EXPECT_EQ(pinyin.ConvertToneMarks("māmē"), "ma1mē");
}

TEST(DiphthongConverter, RulesAndSplits) {
    DiphthongConverter table;
    // Each rule is a key, a colon, and a head and tail parted by a comma, with blanks allowed
    // around them. The first rule for ai1 stands against the second. Items of another shape are
    // skipped, so ou1 and ei1 have no rule and are returned as they are.
    table.Load("ai1:a1,i1; ai1:x1,y1; bad; ou1:o1:u1; ei1:e1; ao1 : a1 , o1 ;");
    EXPECT_EQ(table.GetHead("ai1"), "a1");
    EXPECT_EQ(table.GetTail("ai1"), "i1");
    EXPECT_EQ(table.GetHead("ao1"), "a1");
    EXPECT_EQ(table.GetHead("ou1"), "ou1");
    EXPECT_EQ(table.GetHead("ei1"), "ei1");
    std::string phoneme = "ai";
    std::string tone = "1";
    // Phoneme and tone are joined into the key ai1, its tail i1 is found, and the last character
    // is taken off again as the tone.
    table.SplitTail(phoneme, tone);
    EXPECT_EQ(phoneme + "|" + tone, "i|1");
    phoneme = "ai";
    tone = "3";
    // The key would be ai3, which has no rule, so both strings stay as they were.
    table.SplitHead(phoneme, tone);
    EXPECT_EQ(phoneme + "|" + tone, "ai|3");
    // An empty head is accepted here and shows only in SplitHead, which has no character to take
    // off as the tone and throws.
    EXPECT_TRUE(table.AddEntry("x1", "", "y1"));
    phoneme = "x";
    tone = "1";
    EXPECT_THROW(table.SplitHead(phoneme, tone), std::out_of_range);
}

TEST(SyllableDistribution, SpreadsOverTheNotesThatSingIt) {
    DiphthongConverter diphthongs;
    diphthongs.Load("ai1:a1,i1");
    const VowelSet vowels = {"a", "ai", "o", "i"};
    // The first note gets the consonants and the vowel, middle notes hold the vowel, and the last
    // adds what follows it: zh o ng over three notes gives "zh o", "o", "o ng". With a rule the
    // first note sings the head and the others hold the tail, so ai1 becomes a, then i; ai2 has
    // none and is repeated. Without a vowel the last phoneme is held, and an empty tone becomes 1.
    const struct {
        std::vector<std::string> phonemes;
        const char* tone;
        size_t notes;
        const char* result;
    } cases[] = {
        {{"h", "ai"}, "1", 2, "h a:1 / i:1"},
        {{"h", "ai"}, "2", 2, "h ai:2 / ai:2"},
        {{"zh", "o", "ng"}, "1", 3, "zh o:1 / o:1 / o ng:1"},
        {{"n", "g"}, "", 2, "n g:1 / g:1"},
        {{"ai", "n"}, "1", 3, "a:1 / i:1 / i n:1"},
        {{"m", "a"}, "3", 1, "m a:3"},
    };
    for (const auto& c : cases) {
        LabelNotes notes;
        std::deque<PendingNote> queue;
        // The queue keeps the address of each note while more are added, so LabelNotes must not
        // move its notes.
        for (size_t i = 0; i < c.notes; ++i)
            queue.emplace_back(&notes.Add("", kLanguageMandarin), kLanguageMandarin, 0);
        DistributeSyllable(queue, c.phonemes, c.tone, vowels, diphthongs);
        // One entry stays in the queue however many notes the syllable covered.
        EXPECT_EQ(queue.size(), 1u);
        std::string result;
        for (size_t i = 0; i < notes.size(); ++i) {
            result += (i == 0 ? "" : " / ") + notes[i].PhonemeText();
            for (const auto& syllable : notes[i].Syllables()) result += ":" + syllable.text;
        }
        EXPECT_EQ(result, c.result) << c.result;
    }
    LabelNotes notes;
    std::deque<PendingNote> queue;
    queue.emplace_back(&notes.Add("", kLanguageMandarin), kLanguageMandarin, 0);
    // An entry without a note gets no phonemes and does not use up a share: the result is the same
    // as for two notes.
    queue.emplace_back(nullptr, kLanguageMandarin, 0);
    queue.emplace_back(&notes.Add("", kLanguageMandarin), kLanguageMandarin, 0);
    DistributeSyllable(queue, {"zh", "o", "ng"}, "1", vowels, diphthongs);
    EXPECT_EQ(notes.PhonemeText(), "zh o / o ng");
    EXPECT_EQ(notes[0].KindText(), "cv");
}

TEST(MandarinSyllableToPhoneme, TokenHoldsTheFirstAndLastSixLetters) {
    // The initial model answers "yes" only for the columns it expects.
    auto echo = [](const std::string& columns) {
        CrfModelSpec spec;
        spec.labels = {"-", "yes"};
        spec.columnCount = 12;
        std::string line = "U:";
        // The template strings all twelve columns together, so one feature holds the complete
        // token, such as "U:zhong--zhong". Only that exact text adds weight to "yes".
        for (int i = 0; i < 12; ++i) line += "%x[0," + std::to_string(i) + "]";
        spec.templates = {line};
        spec.weights["U:" + columns] = {0.0f, 1.0f};
        return CrfModelWriter::Write(spec);
    };
    // The tone digit is dropped, then six letters are taken from each end, filled with dashes on
    // the inner side. zhong gives "zhong-" and "-zhong"; the eight letters of abcdefgh overlap as
    // abcdef and cdefgh.
    const struct {
        const char* text;
        const char* columns;
    } cases[] = {
        {"zhong1", "zhong--zhong"},
        {"xyz", "xyz------xyz"},
        {"chuangzhuang", "chuangzhuang"},
        {"abcdefgh2", "abcdefcdefgh"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> initial = echo(c.columns);
        const std::vector<uint8_t> final = CrfModelWriter::Write(nwsinger2::testing::FinalModelSpec());
        ConstMemoryStream initialStream(initial.data(), initial.size());
        ConstMemoryStream finalStream(final.data(), final.size());
        MandarinSyllableToPhoneme model;
        ASSERT_TRUE(model.Load(initialStream, finalStream));
        std::vector<std::string> phonemes;
        model.Convert(c.text, phonemes);
        ASSERT_FALSE(phonemes.empty()) << c.text;
        EXPECT_EQ(phonemes.front(), "yes") << c.text;
    }
}

TEST(MandarinSyllableToPhoneme, ModelsGiveInitialAndFinal) {
    ChinesePackage package("zh_CN");
    const std::vector<uint8_t> initial = CrfModelWriter::Write(nwsinger2::testing::InitialModelSpec());
    const std::vector<uint8_t> final = CrfModelWriter::Write(nwsinger2::testing::FinalModelSpec());
    ConstMemoryStream initialStream(initial.data(), initial.size());
    ConstMemoryStream finalStream(final.data(), final.size());
    MandarinSyllableToPhoneme model;
    ASSERT_TRUE(model.Load(initialStream, finalStream));
    const struct {
        const char* text;
        bool found;
        const char* phonemes;
    } cases[] = {
        {"long2", true, "l ong"}, {"kan", true, "k an"}, {"bao3", true, "b ao"}, {"ang", true, "ang"},
        {"shou", true, "sh ou"},  {"1", false, ""},      {"xyz", false, ""},     {"", false, ""},
    };
    for (const auto& c : cases) {
        // The old entry shows that Convert empties the list even when it finds nothing and returns
        // false.
        std::vector<std::string> phonemes{"stale"};
        EXPECT_EQ(model.Convert(c.text, phonemes), c.found) << c.text;
        EXPECT_EQ(Joined(phonemes), c.phonemes) << c.text;
    }
    const std::vector<uint8_t> cut(final.begin(), final.begin() + 40);
    ConstMemoryStream badFinal(cut.data(), cut.size());
    // The first Load has read this stream. Without going back to the start, the second could fail
    // on the initial model and prove nothing about the cut final one.
    initialStream.Seek(0, FROM_BEGIN);
    EXPECT_FALSE(model.Load(initialStream, badFinal));
    std::vector<std::string> phonemes;
    // A failed Load also ends the use of the models loaded before it, and Convert then throws
    // instead of returning false.
    EXPECT_THROW(model.Convert("long", phonemes), std::logic_error);
}
