/*
 * Checks the units that EnglishPosInfo builds over a text and the tagging that EnglishPosAnalyzer
 * does through them. Words go into a StructuredText with ids from the shared Maps, Build turns
 * them into units, and the analyzer writes its tags back to the words as the "_detailed_pos"
 * attribute. Units and words need not match one to one, since a mark word can give several units
 * or none. The remaining tests cover tagging that cannot succeed and stored forms that are read
 * back or refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/EnglishPosAnalyzer.h"
#include "engine/text/EnglishPosInfo.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Serves as an id that the reader must refuse for the start symbol and for the unknown word.
constexpr uint64_t kAllPosBits = std::numeric_limits<uint64_t>::max();

// Word ids: the 1, dog 2, ? 3, ! 4, _OOV_ 5, runs 6; tags: DT 1, NN 2, VB 3, PUNC 4.
struct Maps {
    StringIdMap words;
    StringIdMap detailed;
    StringIdMap pos;
    StringIdMap classes;
    // Ids follow the order of insertion from 1, and Get answers 0 for a text that is not listed,
    // so reordering these lists changes the ids that the tests and the stored model rely on.
    Maps() {
        for (const char* word : {"the", "dog", "?", "!", "_OOV_", "runs"}) words.Add(word);
        for (const char* tag : {"DT", "NN", "VB", "PUNC"}) detailed.Add(tag);
        for (const char* tag : {"det", "noun"}) pos.Add(tag);
        for (const char* tag : {"function", "content"}) classes.Add(tag);
    }
};

void Load(EnglishPosAnalyzer& analyzer, const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    FillStream(stream, bytes);
    analyzer.FromStream(stream);
}

// Appends one word and returns it, so that a test can still change its id, attributes or sub-words
// before Build.
StructuredText::Word* Add(StructuredText& text, const Maps& maps, const std::string& spelling, bool mark = false) {
    StructuredText::DataManager& words = text.GetDataManager();
    StructuredText::Word* word = words.InsertWord(words.GetWordCount(), spelling, mark, false);
    // A spelling outside the map gets the id of "_OOV_", so "blorp" becomes 5. Mark words get no
    // id here; their units find their symbols from the spelling.
    if (!mark) word->SetWordId(maps.words.Get(spelling) != 0 ? maps.words.Get(spelling) : maps.words.Get("_OOV_"));
    return word;
}

std::string Tags(const StructuredText& text) {
    std::string out;
    for (uint64_t i = 0; i < text.GetDataManager().GetWordCount(); ++i) {
        // A separator is added only once something has been written, so a text without any tags
        // gives an empty string however many words it has.
        out += (out.empty() ? "" : " ") + text.GetDataManager().GetWord(i)->GetAttribute("_detailed_pos");
    }
    return out;
}

}  // namespace

TEST(EnglishPosInfo, MarkWordsGiveOneUnitPerKnownSymbol) {
    const Maps maps;
    const struct {
        const char* mark;
        size_t units;
        const char* why;
    } cases[] = {
        {"?!", 2, "the whole mark is unknown: ? and ! each give a unit"},
        {"?", 1, "a known mark gives one unit"},
        {"~?~", 1, "characters no symbol starts with give nothing"},
        {"\xe2\x80\x94", 0, "an unknown multi-byte character gives nothing"},
        {"!\xe2", 1, "a cut character at the end is skipped"},
        {"", 0, "an empty mark gives nothing"},
    };
    // The text and the unit list are made anew for each mark, so size() counts the units of that
    // mark alone.
    for (const auto& c : cases) {
        StructuredText text;
        Add(text, maps, c.mark, true);
        EnglishPosInfo info(&maps.words);
        info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
        EXPECT_EQ(info.size(), c.units) << c.why;
    }
    StructuredText longMark;
    // 10,002 characters, of which only the two in the middle are known symbols.
    Add(longMark, maps, std::string(5000, '~') + "?!" + std::string(5000, '~'), true);
    EnglishPosInfo longInfo(&maps.words);
    longInfo.Build(longMark, &maps.detailed, &maps.pos, &maps.classes);
    EXPECT_EQ(longInfo.size(), 2u) << "a long mark is searched only as far as the map's texts reach";

    StructuredText text;
    Add(text, maps, "dog");
    Add(text, maps, "?!", true);
    EnglishPosInfo info(&maps.words);
    info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
    // One unit for "dog" and two for the mark, so from here on a unit's index is no longer its
    // word's index.
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].GetText(), "dog");
    // A unit from a mark has no text; it is known by its symbol's id, which it gives both as word
    // id and as sub-word id.
    EXPECT_EQ(info[1].GetText(), "");
    EXPECT_EQ(info[1].GetWordId(), maps.words.Get("?"));
    EXPECT_EQ(info[2].GetSubWordId(), maps.words.Get("!"));
}

TEST(EnglishPosUnit, TagsAreWrittenOnlyWhenUnknownAndReadThroughTheMaps) {
    const Maps maps;
    StructuredText text;
    StructuredText::Word* word = Add(text, maps, "dog");
    word->SetAttribute("pos", "noun");
    // The attribute is set but its value is not in the classes map, which has to count as unknown
    // just like a missing attribute.
    word->SetAttribute("_word_class", "unknown-class");
    EnglishPosInfo info(&maps.words);
    info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
    IEnglishPosUnit& unit = info[0];
    EXPECT_EQ(unit.GetDetailedPosId(), 0u);
    unit.SetDetailedPosId(maps.detailed.Get("VB"));
    EXPECT_EQ(word->GetAttribute("_detailed_pos"), "VB");
    // The word already carries VB, a tag the map knows, so this second write is dropped.
    unit.SetDetailedPosId(maps.detailed.Get("NN"));
    EXPECT_EQ(word->GetAttribute("_detailed_pos"), "VB") << "a known tag is kept";
    // The same rule for a tag that was set before Build: "noun" is known, so "det" does not
    // replace it.
    unit.SetPosId(maps.pos.Get("det"));
    EXPECT_EQ(unit.GetPosId(), maps.pos.Get("noun"));
    EXPECT_EQ(unit.GetWordClassId(), 0u) << "an unknown value reads as 0";
    unit.SetWordClassId(maps.classes.Get("content"));
    EXPECT_EQ(word->GetAttribute("_word_class"), "content") << "and is overwritten";
}

TEST(EnglishPosUnit, SubWordIdIsTheLastKnownOne) {
    const Maps maps;
    StructuredText text;
    StructuredText::Word* word = Add(text, maps, "runs-dog-x");
    // The ids are 6, 0, 2, 0, 0. Zero means unknown, so the last known one is 2, from "dog", and
    // not the 6 of the first piece.
    word->GetSubWords() = {{"runs", 6}, {"-", 0}, {"dog", 2}, {"-", 0}, {"x", 0}};
    EnglishPosInfo info(&maps.words);
    info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
    EXPECT_EQ(info[0].GetSubWordId(), 2u);
    // The units are not built again after this, so the 0 read next shows that a unit looks at its
    // word's current sub-words.
    word->GetSubWords().clear();
    EXPECT_EQ(info[0].GetSubWordId(), 0u);
}

TEST(EnglishPosUnit, PhraseBreakModeFollowsFixedBoundaries) {
    const Maps maps;
    StructuredText text;
    for (const char* spelling : {"the", "dog", "runs"}) Add(text, maps, spelling);
    StructuredText::DataManager& words = text.GetDataManager();
    // Makes two phrases, words 0 to 1 and word 2 alone; only the first is then fixed, which gives
    // one word for each of the three modes.
    words.SetEndOfPhrase(1, true, StructuredText::kAcousticPhrase);
    words.GetAcousticPhrase(0)->boundaryFixed = true;
    EnglishPosInfo info(&maps.words);
    info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
    EXPECT_EQ(info[0].GetPhraseBreakMode(), 2) << "inside a fixed phrase";
    EXPECT_EQ(info[1].GetPhraseBreakMode(), 1) << "ends a fixed phrase";
    EXPECT_EQ(info[2].GetPhraseBreakMode(), 0) << "a free phrase";
    // Unit 0 has mode 2, yet the break is still set: the mode only informs the caller, and the
    // unit itself does not refuse.
    info[0].SetPhraseBreak();
    EXPECT_TRUE(words.IsEndOfPhrase(0, StructuredText::kAcousticPhrase));
}

TEST(EnglishPosAnalyzer, TagsWordsMarksSubWordsAndUnknownWords) {
    const Maps maps;
    EnglishPosAnalyzer analyzer;
    // With true the model has candidates for the unknown word, which "blorp" needs; with false the
    // analysis of such a word fails, as a later test shows.
    Load(analyzer, PosAnalyzerForm(true));
    StructuredText text;
    Add(text, maps, "the");
    Add(text, maps, "dog");
    StructuredText::Word* joined = Add(text, maps, "runs-dog");
    // "runs-dog" is not in the map, so Add gave it the unknown word's id. It is changed to that of
    // "runs" to reach the path where a known word has no candidates and its sub-words are asked.
    joined->SetWordId(maps.words.Get("runs"));
    joined->GetSubWords() = {{"runs", 6}, {"-", 0}, {"dog", 2}};
    Add(text, maps, "blorp");
    StructuredText::Word* tagged = Add(text, maps, "dog");
    // DT is not what the model gives "dog" elsewhere in this sentence, so finding it afterwards
    // proves that the preset tag was kept.
    tagged->SetAttribute("_detailed_pos", "DT");
    // Two units for one word: both write to the same attribute, and the word ends up with the
    // single tag PUNC.
    Add(text, maps, "?!", true);
    EnglishPosInfo info(&maps.words);
    info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
    ASSERT_TRUE(analyzer.Analyze(info));
    // runs has no candidates: its last known sub-word (dog) lends NN; blorp
    // is unknown and takes the best unknown-word tag; the preset DT stays.
    EXPECT_EQ(Tags(text), "DT NN NN VB DT PUNC");
}

TEST(EnglishPosAnalyzer, EmptyUnitListSucceedsWithoutWriting) {
    EnglishPosAnalyzer analyzer;
    Load(analyzer, PosAnalyzerForm(true));
    const Maps maps;
    // Build is not called, so the list has no units.
    EnglishPosInfo info(&maps.words);
    EXPECT_TRUE(analyzer.Analyze(info));
}

TEST(EnglishPosAnalyzer, StepWithoutCandidatesFailsAndWritesNothing) {
    const Maps maps;
    EnglishPosAnalyzer analyzer;
    Load(analyzer, PosAnalyzerForm(false));
    StructuredText text;
    Add(text, maps, "the");
    Add(text, maps, "blorp");
    EnglishPosInfo info(&maps.words);
    info.Build(text, &maps.detailed, &maps.pos, &maps.classes);
    EXPECT_FALSE(analyzer.Analyze(info));
    // "the" could be tagged on its own, but it stays untagged too: no tag is written unless the
    // whole sequence can be solved.
    EXPECT_EQ(Tags(text), "");

    // Nothing has been loaded here, and the same units are used again because the failed run left
    // them unchanged.
    EnglishPosAnalyzer empty;
    EXPECT_FALSE(empty.Analyze(info)) << "a model without orders refuses the start";
}

TEST(EnglishPosAnalyzer, StoredFormReadsBackAndRefusesReservedIds) {
    const std::vector<uint8_t> form = PosAnalyzerForm(true);
    EnglishPosAnalyzer analyzer;
    Load(analyzer, form);
    EXPECT_EQ(FormOf(analyzer), form);

    // The second case keeps an ordinary start symbol, so that reading gets as far as the check of
    // the unknown word's id.
    const struct {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {PosAnalyzerForm(true, kAllPosBits), "PosAnalyzer::FromStream() Symbol ID is too large."},
        {PosAnalyzerForm(true, 5, kAllPosBits), "PosAnalyzer::FromStream() OOV ID is too large."},
    };
    for (const auto& c : cases) {
        EnglishPosAnalyzer refused;
        // Starts from a loaded analyzer, so that the comparison below also proves the earlier
        // model is gone after a refused read.
        Load(refused, form);
        ExpectThrowWithText<StreamException>([&] { Load(refused, c.bytes); }, c.message);
        EnglishPosAnalyzer fresh;
        EXPECT_EQ(FormOf(refused), FormOf(fresh)) << c.message;
    }
    EnglishPosAnalyzer truncated;
    // One byte short of a full form, so the reader runs out only at the very end and must still
    // throw.
    EXPECT_THROW(Load(truncated, std::vector<uint8_t>(form.begin(), form.end() - 1)), StreamException);
}
