/*
 * Checks how typed text is cut into words, marks and sub-words, and which dictionary id each word
 * gets. Most tests fill a text, run the separator once over it in place and then look at the
 * words, so indexes taken before the run may point at other words after it. Besides the cuts, the
 * tests pin what must survive them: attributes, phrase ends, words flagged against separation and
 * existing marks. The last test runs the single cutting steps on hand-made pieces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/EnglishWordSeparator.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/SeparatedWords.h"

using namespace nwsinger2;

namespace {

// The words the fixture map knows; "_OOV_" is among them.
StringIdMap MakeWordIds() {
    StringIdMap ids;
    // The map holds don't as well as don and t, so a result of one word proves that the whole form
    // is looked up before it is cut. New is there with its capital only, and x-ray as a joined
    // form.
    for (const char* word : {"_OOV_", "hello", "don't", "john", "'s", "sun", "shine", "rock", "n", "roll", "the",
                             "world", "don", "t", "x-ray", "New"}) {
        ids.Add(word);
    }
    return ids;
}

std::string SubWords(const StructuredText::Word& word) {
    std::string out;
    for (const StructuredText::SubWord& sub : word.GetSubWords()) {
        out += "[" + sub.text + ":" + std::to_string(sub.wordId) + "]";
    }
    return out;
}

void FillSeparatorWords(StructuredText& text, const std::vector<std::string>& words) {
    // The note separator belongs to the text, not to the separator object, so it has to be set
    // here for "/" to cut.
    text.SetNoteSeparator("/");
    for (const std::string& word : words) {
        text.GetDataManager().InsertWord(text.GetDataManager().GetWordCount(), word, false, false);
    }
}

}  // namespace

// In the expected strings "#" stands before a word that has the id of _OOV_, and angle brackets
// enclose a mark. For "(hello)," the opening bracket becomes a mark, hello is found, and the
// closing bracket and comma, with nothing between them, form one mark.
TEST(EnglishWordSeparator, CutsUnknownFormsIntoWordsAndMarks) {
    const StringIdMap ids = MakeWordIds();
    const SeparationCase cases[] = {
        {{"don't"}, "don't", "a known contraction stays whole"},
        {{"won't"}, "#won <'> t", "an unknown one splits at the apostrophe; t is not a suffix"},
        {{"John's"}, "John 's", "'s is an apostrophe suffix and rejoins; the first piece is found lower-cased"},
        {{"sun/shine"}, "sun shine", "the note separator cuts and makes no mark"},
        {{"(hello),"}, "<(> hello <),>", "brackets and punctuation become marks"},
        {{"hello."}, "hello <.>", "a final full stop moves out of the word"},
        {{"rock-n-roll"}, "#rock-n-roll", "joiners inside an unknown form do not cut it"},
        {{"hello world"}, "hello world", "blanks cut and vanish from the marks"},
        {{"hello  ,  world"}, "hello <,> world", "a mark is trimmed of white space"},
        {{"?!"}, "<?!>", "a word of separators only yields a mark"},
        {{" \t "}, "", "white space only yields nothing"},
        {{"HELLO"}, "HELLO", "unknown as typed, found entirely lower-cased"},
        {{"a+b"}, "#a <+> #b", "symbols cut"},
        {{"caf\xc3\xa9"}, "#caf <\xc3\xa9>", "non-ASCII bytes are separators for the symbol split"},
        {{"'hello'"}, "<'> hello <'>", "quotes detach at both ends"},
        {{"x-ray."}, "x-ray <.>", "a known joined form after the trailing joiner moves"},
        {{"", "hello"}, "hello", "an empty word is dropped"},
    };
    for (const auto& c : cases) {
        StructuredText text;
        FillSeparatorWords(text, c.words);
        EnglishWordSeparator separator(ids);
        ASSERT_TRUE(separator.Separate(text));
        EXPECT_EQ(DescribeSeparatedWords(text, ids), c.expected) << c.why;
    }
}

// A text without words counts as success, and no word is made up for it.
TEST(EnglishWordSeparator, EmptyTextIsDone) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    EnglishWordSeparator separator(ids);
    EXPECT_TRUE(separator.Separate(text));
    EXPECT_EQ(text.GetDataManager().GetWordCount(), 0u);
}

TEST(EnglishWordSeparator, NoteSeparatorMakesTheWordBeforeItUnconnectable) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    FillSeparatorWords(text, {"sun/shine"});
    EnglishWordSeparator(ids).Separate(text);
    ASSERT_EQ(text.GetDataManager().GetWordCount(), 2u);
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("_connectable_to_next"), "off");
    // The attribute is missing from the last word, not set to another value, so code that reads it
    // must cope with a null result.
    EXPECT_EQ(text.GetDataManager().GetWord(1)->FindAttribute("_connectable_to_next"), nullptr);
}

TEST(EnglishWordSeparator, JoinedUnknownFormKeepsItsPartsAsSubWords) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    FillSeparatorWords(text, {"rock-n-roll"});
    EnglishWordSeparator(ids).Separate(text);
    ASSERT_EQ(text.GetDataManager().GetWordCount(), 1u);
    // The whole form is unknown, yet its parts are looked up one by one and keep their own ids.
    // The hyphens are sub-words too, with id 0, so joining the sub-word texts gives back
    // rock-n-roll.
    const std::string expected = "[rock:" + std::to_string(ids.Get("rock")) +
                                 "][-:0][n:" + std::to_string(ids.Get("n")) +
                                 "][-:0][roll:" + std::to_string(ids.Get("roll")) + "]";
    EXPECT_EQ(SubWords(*text.GetDataManager().GetWord(0)), expected);
}

TEST(EnglishWordSeparator, WholeWordHasItselfAsItsOnlySubWord) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    FillSeparatorWords(text, {"hello"});
    EnglishWordSeparator(ids).Separate(text);
    // A known word also has a sub-word list, with one entry that repeats its text and id.
    EXPECT_EQ(SubWords(*text.GetDataManager().GetWord(0)), "[hello:" + std::to_string(ids.Get("hello")) + "]");
}

TEST(EnglishWordSeparator, InsertedWordsCarryTheAttributesOfTheCutWord) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    FillSeparatorWords(text, {"(hello),"});
    // The attribute is set before the cut and must then be on all three results, the two marks
    // included, since they were made from the same typed word.
    text.GetDataManager().GetWord(0)->SetAttribute("pronunciation", "h,ax0|l,ow1");
    EnglishWordSeparator(ids).Separate(text);
    ASSERT_EQ(text.GetDataManager().GetWordCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text.GetDataManager().GetWord(i)->GetAttribute("pronunciation"), "h,ax0|l,ow1") << i;
    }
}

TEST(EnglishWordSeparator, CutWordsKeepThePhraseTheyCameFrom) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    FillSeparatorWords(text, {"hello world.", "the"});
    StructuredText::DataManager& words = text.GetDataManager();
    // The phrase ends at word 0, which is cut into hello, world and a full stop. The end has to
    // move to the last of these, index 2; left on an earlier piece it would put the full stop into
    // the next phrase. The phrase count stays 2.
    words.SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    EnglishWordSeparator(ids).Separate(text);
    ASSERT_EQ(words.GetWordCount(), 4u);
    EXPECT_TRUE(words.IsEndOfPhrase(2, StructuredText::kAcousticPhrase));
    EXPECT_FALSE(words.IsEndOfPhrase(1, StructuredText::kAcousticPhrase));
    EXPECT_EQ(words.GetPhraseCount(StructuredText::kAcousticPhrase), 2u);
}

TEST(EnglishWordSeparator, NoSeparationWordsStayWholeAndLowerOnlyAtSentenceStart) {
    const StringIdMap ids = MakeWordIds();
    const SeparationCase cases[] = {
        {{"New"}, "New", "known as typed"},
        {{"Hello"}, "Hello", "at the start the first letter is lowered: found"},
        {{"(hello),", "World"}, "<(> hello <),> World", "after a word the whole text is lowered: found too"},
        {{"rock-n-roll"}, "#rock-n-roll", "unknown: the id of _OOV_"},
        {{"?!"}, "<?!>", "separators only: becomes a mark"},
    };
    for (const auto& c : cases) {
        StructuredText text;
        FillSeparatorWords(text, c.words);
        StructuredText::Word* last = text.GetDataManager().GetWord(c.words.size() - 1);
        // Only the last word of each case is flagged, so "(hello)," before World is still cut in
        // the usual way.
        last->SetNoSeparation(true);
        EnglishWordSeparator(ids).Separate(text);
        EXPECT_EQ(DescribeSeparatedWords(text, ids), c.expected) << c.why;
        // Lower-casing serves the lookup alone: Hello gets the id of hello but keeps its typed
        // text.
        EXPECT_EQ(text.GetDataManager().GetWord(text.GetDataManager().GetWordCount() - 1)->GetText(), c.words.back());
    }
}

TEST(EnglishWordSeparator, FirstPieceIsRetriedWithItsFirstLetterLowered) {
    StringIdMap ids;
    ids.Add("_OOV_");
    ids.Add("wORLD");
    StructuredText text;
    // Lowering just the first letter turns WORLD into wORLD, which is the one form in the map. The
    // first piece is tried that way and found; the second is not, so it falls back to _OOV_.
    FillSeparatorWords(text, {"WORLD WORLD"});
    EnglishWordSeparator(ids).Separate(text);
    ASSERT_EQ(text.GetDataManager().GetWordCount(), 2u);
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetWordId(), ids.Get("wORLD"));
    EXPECT_EQ(text.GetDataManager().GetWord(1)->GetWordId(), ids.Get("_OOV_"));
}

TEST(EnglishWordSeparator, MarkWordsAreLeftAlone) {
    const StringIdMap ids = MakeWordIds();
    StructuredText text;
    // The third argument makes this a mark. Its blanks and brackets would be cut or trimmed in an
    // ordinary word, but here they stay.
    text.GetDataManager().InsertWord(0, " (x) ", true, false);
    EnglishWordSeparator(ids).Separate(text);
    ASSERT_EQ(text.GetDataManager().GetWordCount(), 1u);
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetText(), " (x) ");
}

TEST(EnglishWordSeparator, PieceStepsFollowTheirRules) {
    using Pieces = EnglishWordSeparator::PieceList;
    auto show = [](const Pieces& pieces) {
        std::string out;
        for (const auto& piece : pieces) out += "[" + piece.text + "|" + piece.trailing + "]";
        return out;
    };
    // A piece is a text plus the separators that follow it. Cutting at "/" gives each separator to
    // the piece before it, even an empty one, and the old trailing "!" passes to the last piece.
    Pieces pieces{{"a//b/", 0, "!"}};
    EnglishWordSeparator::SplitAtString(pieces, "/");
    EXPECT_EQ(show(pieces), "[a|/][|/][b|/][|!]");

    // The second piece has a non-zero middle field and is passed over, although it contains a
    // bracket.
    pieces = {{"(a)b", 0, "."}, {"c(d", 7, ""}};
    SplitPiecesAtCharacters(pieces, "()");
    EXPECT_EQ(show(pieces), "[|(][a|)][b|.][c(d|]");

    // A closing quote goes to the front of the trailing text, giving 'x. An opening quote has no
    // piece before it, so an empty one is put in to carry it.
    pieces = {{"'", 0, "x"}, {"'ab'", 0, ""}};
    EnglishWordSeparator::DetachQuotes(pieces);
    EXPECT_EQ(show(pieces), "[|'x][|'][ab|']");

    // For re the apostrophe moves from the end of we to the front of the suffix. Since t is no
    // such suffix, its apostrophe stays behind and later becomes a mark, as in won't.
    pieces = {{"we", 0, "'"}, {"re", 0, ""}, {"it", 0, "'"}, {"t", 0, ""}};
    EnglishWordSeparator::JoinApostropheSuffixes(pieces);
    EXPECT_EQ(show(pieces), "[we|]['re|][it|'][t|]");

    // The literal is broken in two because a hex escape would otherwise take the c and d after it
    // as further digits. Both bytes of the accented letter land in one trailing text, so the
    // character is not torn apart.
    pieces = {
        {"#ab\xc3\xa9"
         "cd",
         0, "!"}};
    EnglishWordSeparator::SplitAtSymbols(pieces);
    EXPECT_EQ(show(pieces), "[|#][ab|\xc3\xa9][cd|!]");

    // The moved characters keep their order and go before the comma already there. A text made up
    // of such characters alone ends up empty.
    pieces = {{"ab.-", 0, ","}, {"..", 0, ""}};
    EnglishWordSeparator::MoveTrailingCharacters(pieces, "-.");
    EXPECT_EQ(show(pieces), "[ab|.-,][|..]");
}
