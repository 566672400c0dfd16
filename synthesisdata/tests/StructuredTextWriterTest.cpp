/*
 * Checks the XML that StructuredTextWriter streams for a StructuredText, and the lookup between
 * language codes and numeric ids. The writer tests share one path: AddWords fills the text through
 * its data manager, the test then splits phrases or sets attributes, and Written streams the
 * result with flags that choose which phrase levels appear. Phrase edits come after the words
 * because they address existing words and phrases by index. One test reads phrase counts back from
 * the manager without using the writer.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "synthesisdata/LanguageCodes.h"
#include "synthesisdata/StructuredTextWriter.h"

using namespace nwsynthesisdata;

namespace {

// A text of the given words in one phrase per level.
void AddWords(StructuredText& text, std::initializer_list<const char*> words) {
    // Each insert goes in at the current word count, so words are appended in list order. The
    // first insert leaves one phrase on each level, and later words join it until SetEndOfPhrase
    // splits it.
    StructuredText::DataManager& manager = text.GetDataManager();
    for (const char* word : words) manager.InsertWord(manager.GetWordCount(), word, false, false);
}

std::string Written(StructuredText& text, uint32_t flags) {
    std::ostringstream stream;
    StructuredTextWriter writer(text, flags);
    stream << writer;
    return stream.str();
}

}  // namespace

TEST(StructuredTextWriter, AnEmptyTextWritesNothing) {
    StructuredText text;
    EXPECT_EQ(Written(text, StructuredTextWriter::kAcousticPhrases | StructuredTextWriter::kLinguisticPhrases), "");
}

TEST(StructuredTextWriter, AcousticPhrasesOnly) {
    StructuredText text;
    AddWords(text, {"a", "b"});
    // The index names a word, not a phrase: word 0 becomes the last of its phrase, so "a" and "b"
    // fall into separate phrases.
    text.GetDataManager().SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    EXPECT_EQ(Written(text, StructuredTextWriter::kAcousticPhrases),
              "<acoustic_phrase><word>a</word></acoustic_phrase><acoustic_phrase><word>b</word></acoustic_phrase>");
}

TEST(StructuredTextWriter, LinguisticPhrasesWithTheirAttributes) {
    StructuredText text;
    AddWords(text, {"a", "b", "c"});
    StructuredText::DataManager& manager = text.GetDataManager();
    // Word 1 ends the first phrase, giving a b | c. The 1 in the next line counts phrases instead,
    // so the attribute lands on the phrase of "c".
    manager.SetEndOfPhrase(1, true, StructuredText::kLinguisticPhrase);
    manager.GetLinguisticPhrase(1)->SetAttribute("type", "q");
    EXPECT_EQ(Written(text, StructuredTextWriter::kLinguisticPhrases),
              "<linguistic_phrase><word>a</word><word>b</word></linguistic_phrase>"
              "<linguistic_phrase type=\"q\"><word>c</word></linguistic_phrase>");
}

TEST(StructuredTextWriter, BothLevelsOpenLinguisticFirstAndCloseAcousticFirst) {
    StructuredText text;
    AddWords(text, {"a", "b"});
    // Only the acoustic level is split. The linguistic phrase still spans both words and so has to
    // enclose two acoustic phrases.
    text.GetDataManager().SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    EXPECT_EQ(Written(text, StructuredTextWriter::kAcousticPhrases | StructuredTextWriter::kLinguisticPhrases),
              "<linguistic_phrase><acoustic_phrase><word>a</word></acoustic_phrase><acoustic_phrase><word>b</word>"
              "</acoustic_phrase></linguistic_phrase>");
}

TEST(StructuredTextWriter, InternalAttributesAreLeftOutAndValuesEscaped) {
    StructuredText text;
    AddWords(text, {"R&B"});
    StructuredText::Word& word = *text.GetDataManager().GetWord(0);
    // The name with a leading underscore and the empty name must not reach the tag, while an empty
    // value is still written, as hl="" shows.
    word.SetAttribute("_language", "en");
    word.SetAttribute("hl", "");
    word.SetAttribute("", "nameless");
    word.SetAttribute("pronunciation", "a\"b<c'");
    EXPECT_EQ(Written(text, StructuredTextWriter::kAcousticPhrases),
              "<acoustic_phrase><word hl=\"\" pronunciation=\"a&quot;b&lt;c&apos;\">R&amp;B</word></acoustic_phrase>");
}

TEST(StructuredTextWriter, PhraseEditingKeepsTheLevelsConsistent) {
    StructuredText text;
    AddWords(text, {"a", "b", "c"});
    StructuredText::DataManager& manager = text.GetDataManager();
    for (auto level :
         {StructuredText::kLinguisticPhrase, StructuredText::kAcousticPhrase, StructuredText::kAcousticUtterance}) {
        EXPECT_EQ(manager.GetPhraseCount(level), 1u);
    }
    // Splitting after word 0 turns the single count of 3 into 1 and 2; clearing the same end
    // further down merges them back into 3.
    manager.SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    EXPECT_EQ(manager.GetAcousticPhrase(0)->wordCount, 1u);
    EXPECT_EQ(manager.GetAcousticPhrase(1)->wordCount, 2u);
    manager.SetEndOfPhrase(0, false, StructuredText::kAcousticPhrase);
    EXPECT_EQ(manager.GetPhraseCount(StructuredText::kAcousticPhrase), 1u);
    EXPECT_EQ(manager.GetAcousticPhrase(0)->wordCount, 3u);
    EXPECT_THROW(manager.GetWord(3), std::out_of_range);
}

// A phrase of no words is passed over; counts short of the words throw.
TEST(StructuredTextWriter, PhrasesOfNoWordsAndShortCounts) {
    StructuredText text;
    AddWords(text, {"a", "b", "c"});
    StructuredText::DataManager& manager = text.GetDataManager();
    manager.SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    // The new phrase takes index 1 with no words, so the counts run 1, 0, 2 and the phrase of "b"
    // and "c" moves to index 2.
    manager.InsertPhrase(StructuredText::kAcousticPhrase, 1, 0);
    manager.GetAcousticPhrase(1)->SetAttribute("type", "empty");
    manager.GetAcousticPhrase(2)->SetAttribute("type", "rest");
    EXPECT_EQ(Written(text, StructuredTextWriter::kAcousticPhrases),
              "<acoustic_phrase><word>a</word></acoustic_phrase>"
              "<acoustic_phrase type=\"rest\"><word>b</word><word>c</word></acoustic_phrase>");
    // Without the phrase that counted two words, the counts 1 and 0 cover one of three words, so
    // the writer runs out of phrases and throws.
    manager.DeletePhrase(2, StructuredText::kAcousticPhrase);
    EXPECT_THROW(Written(text, StructuredTextWriter::kAcousticPhrases), std::logic_error);
}

TEST(LanguageCodes, CodesAndIdsBothWays) {
    struct Case {
        const char* code;
        int32_t id;
    };
    // A code that isn't matched gives 0. The language part must be lower case ("EN-US" fails), the
    // region may be in either case, and "-" works like "_". A bare "en" or "ko" has an id, but a
    // bare "zh" has none.
    const Case toId[] = {{"en", 2}, {"zh", 0},    {"EN-US", 0}, {"en_au", 7}, {"ja-jp", 1},
                         {"ko", 5}, {"fr_FR", 6}, {"zh-TW", 4}, {"zh_cn", 3}, {"", 0}};
    for (const Case& c : toId) EXPECT_EQ(GetLanguageId(c.code), c.id) << c.code;
    const Case toCode[] = {{"", 0},      {"ja_JP", 1}, {"en_US", 2}, {"zh_CN", 3}, {"zh_TW", 4},
                           {"ko_KR", 5}, {"fr_FR", 6}, {"en_AU", 7}, {"", 8},      {"", -1}};
    for (const Case& c : toCode) EXPECT_EQ(GetLanguageCode(c.id), c.code) << c.id;
    // The round trip holds from id to code to id only; the other way "en" becomes 2 and comes back
    // as "en_US".
    for (int32_t id = 1; id <= 7; ++id) EXPECT_EQ(GetLanguageId(GetLanguageCode(id)), id);
}
