/*
 * Checks how StructuredText keeps a list of words divided into phrases on three independent levels
 * while words are inserted, deleted and regrouped. Changes go through the DataManager, and the
 * layout is read back as strings of word counts. Further tests cover attributes, syllables and
 * phonemes, and the lookup of neighbouring words across marks and phrase ends. The last test runs
 * a long pseudo-random mix of edits and questions against a simple model of phrase ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/text/StructuredText.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using Level = StructuredText::PhraseLevel;

namespace {

// Holds a new StructuredText for each test, with short ways to fill it and to print its phrase
// layout as text.
class StructuredTextTest : public ::testing::Test {
protected:
    StructuredText::DataManager& Manager() { return text_.GetDataManager(); }

    // Appends by inserting at the current word count. No phrase ends are set, so on an empty text
    // all the words land in a single phrase per level.
    void AddWords(const std::vector<std::string>& words) {
        for (const std::string& word : words) Manager().InsertWord(Manager().GetWordCount(), word, false, false);
    }

    // The word counts of one level, such as "1 2".
    std::string Counts(Level level) {
        std::string counts;
        for (uint64_t i = 0; i < Manager().GetPhraseCount(level); ++i) {
            // A level that is neither linguistic nor acoustic is read as the utterance level.
            const StructuredText::Phrase* phrase =
                level == StructuredText::kLinguisticPhrase ? Manager().GetLinguisticPhrase(i)
                : level == StructuredText::kAcousticPhrase ? Manager().GetAcousticPhrase(i)
                                                           : Manager().GetAcousticUtterance(i);
            // The blank goes in front of every count but the first, so a level without phrases
            // gives "" and there is no trailing blank.
            counts += (counts.empty() ? "" : " ") + std::to_string(phrase->wordCount);
        }
        return counts;
    }

    // The order is linguistic, acoustic, utterance. Three levels without phrases give " /  / ",
    // which the tests for deletion and clearing expect.
    std::string AllCounts() {
        return Counts(StructuredText::kLinguisticPhrase) + " / " + Counts(StructuredText::kAcousticPhrase) + " / " +
               Counts(StructuredText::kAcousticUtterance);
    }

    StructuredText text_;
};

}  // namespace

TEST_F(StructuredTextTest, FirstWordMakesOnePhrasePerLevel) {
    Manager().InsertWord(0, "la", false, false);
    EXPECT_EQ(AllCounts(), "1 / 1 / 1");
    StructuredText::Word* word = Manager().GetWord(0);
    EXPECT_EQ(word->GetOwner(), &Manager());
    EXPECT_EQ(word->GetWordId(), 0u);
    EXPECT_FALSE(word->IsMark());
}

TEST_F(StructuredTextTest, InsertedWordsJoinThePhraseOfTheWordTheyPrecede) {
    AddWords({"a", "b", "c"});
    EXPECT_EQ(AllCounts(), "3 / 3 / 3");
    Manager().SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    EXPECT_EQ(Counts(StructuredText::kAcousticPhrase), "1 2");
    // The new word precedes "a" and joins its phrase, so "1 2" becomes "2 2".
    Manager().InsertWord(0, "z", false, false);
    EXPECT_EQ(Counts(StructuredText::kAcousticPhrase), "2 2");
    // Index 2 is "a"'s right-hand neighbour "b", the first word of the second phrase. The new word
    // joins that phrase instead of lengthening the first one, giving "2 3".
    Manager().InsertWord(2, "y", false, false);
    EXPECT_EQ(Counts(StructuredText::kAcousticPhrase), "2 3");
    // At the end there is no word to precede, so the new word extends the last phrase. The phrase
    // end was set on the acoustic level alone, so the other two levels still hold one phrase of 6.
    Manager().InsertWord(Manager().GetWordCount(), "x", false, false);
    EXPECT_EQ(AllCounts(), "6 / 2 4 / 6");
    EXPECT_EQ(text_.GetText(), "zaybcx");
    // With six words, index 6 would append; 7 is the first index refused.
    ExpectThrowWithText<std::out_of_range>([&] { Manager().InsertWord(7, "w", false, false); },
                                           "StructuredText::DataManager::InsertWord() Index is out of range.");
}

TEST_F(StructuredTextTest, PhraseEndsSplitAndMerge) {
    AddWords({"a", "b", "c"});
    const Level acoustic = StructuredText::kAcousticPhrase;
    Manager().SetEndOfPhrase(0, true, acoustic);
    EXPECT_EQ(Counts(acoustic), "1 2");
    // Tags the second phrase so that the merge below shows whose attributes survive.
    Manager().GetAcousticPhrase(1)->SetAttribute("kept", "yes");
    // Setting an end that is already there must not split again or create an empty phrase.
    Manager().SetEndOfPhrase(0, true, acoustic);
    EXPECT_EQ(Counts(acoustic), "1 2");
    Manager().SetEndOfPhrase(1, false, acoustic);
    EXPECT_EQ(Counts(acoustic), "1 2");
    // The last word always closes the last phrase, so the request to clear its end has no effect.
    Manager().SetEndOfPhrase(2, false, acoustic);
    EXPECT_EQ(Counts(acoustic), "1 2");
    // Merging joins 1 and 2 words into one phrase of 3, and the attribute of the later phrase is
    // found on the result.
    Manager().SetEndOfPhrase(0, false, acoustic);
    EXPECT_EQ(Counts(acoustic), "3");
    EXPECT_EQ(Manager().GetAcousticPhrase(0)->GetAttribute("kept"), "yes");
    Manager().SetEndOfLinguisticPhrase(Manager().GetWord(1), true);
    // Splitting one level leaves the others alone: the linguistic level reads "2 1" while the
    // acoustic and utterance levels keep 3.
    EXPECT_EQ(AllCounts(), "2 1 / 3 / 3");
    EXPECT_TRUE(Manager().IsEndOfLinguisticPhrase(Manager().GetWord(1)));
    EXPECT_FALSE(Manager().IsEndOfLinguisticPhrase(Manager().GetWord(0)));
    EXPECT_TRUE(Manager().IsEndOfAcousticUtterance(Manager().GetWord(2)));
    // A word index past the end raises logic_error here, whereas GetWord and DeleteWord raise
    // out_of_range.
    ExpectThrowWithText<std::logic_error>([&] { Manager().SetEndOfPhrase(3, true, acoustic); },
                                          "StructuredText::DataManager::SetEndOfPhrase() Unknown error.");
    ExpectThrowWithText<std::logic_error>([&] { Manager().IsEndOfPhrase(3, acoustic); },
                                          "StructuredText::DataManager::IsEndOfPhrase() Unknown error.");
}

TEST_F(StructuredTextTest, DeletingWordsShrinksTheirPhrases) {
    AddWords({"a", "b", "c"});
    Manager().SetEndOfPhrase(0, true, StructuredText::kAcousticPhrase);
    // This word was a phrase of its own, so the phrase goes with it and "1 2" becomes "2" on the
    // acoustic level.
    Manager().DeleteWord(0);
    EXPECT_EQ(AllCounts(), "2 / 2 / 2");
    Manager().DeleteWord(1);
    Manager().DeleteWord(0);
    EXPECT_EQ(AllCounts(), " /  / ");
    EXPECT_EQ(Manager().GetWordCount(), 0u);
    ExpectThrowWithText<std::out_of_range>([&] { Manager().DeleteWord(0); },
                                           "StructuredText::DataManager::DeleteWord() Index is out of range.");
}

TEST_F(StructuredTextTest, BadIndicesAndWordsThrow) {
    AddWords({"a"});
    ExpectThrowWithText<std::out_of_range>([&] { Manager().GetWord(1); },
                                           "StructuredText::DataManager::GetWord() Index is out of range.");
    ExpectThrowWithText<std::out_of_range>([&] { Manager().GetAcousticPhrase(1); },
                                           "StructuredText::DataManager::GetAcousticPhrase() Index is out of range.");
    ExpectThrowWithText<std::out_of_range>([&] { Manager().GetLinguisticPhrase(1); },
                                           "StructuredText::DataManager::GetLinguisticPhrase() Index is out of range.");
    ExpectThrowWithText<std::out_of_range>([&] { Manager().DeletePhrase(1, StructuredText::kAcousticPhrase); },
                                           "StructuredText::DataManager::DeletePhrase() Index is out of range.");
    // The word itself does not exist here, which is out_of_range. Further down the word exists but
    // no phrase covers it, which is logic_error.
    ExpectThrowWithText<std::out_of_range>(
        [&] { Manager().GetPhraseIndexFromWordIndex(1, StructuredText::kAcousticPhrase); },
        "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Failed to get phrase index from word index.");
    // This word was never inserted, so looking up its index by pointer has to fail.
    StructuredText::Word stranger(nullptr, "x", false, false);
    ExpectThrowWithText<std::invalid_argument>(
        [&] { Manager().IsEndOfAcousticPhrase(&stranger); },
        "StructuredText::DataManager::GetWordIndex() Word pointer is invalid. Target word may not be exist now.");
    // Deleting a phrase leaves its word in place, so the word now has no phrase on this level and
    // the phrase questions below throw.
    Manager().DeletePhrase(0, StructuredText::kAcousticPhrase);
    ExpectThrowWithText<std::logic_error>(
        [&] { Manager().GetPhraseIndexFromWordIndex(0, StructuredText::kAcousticPhrase); },
        "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown error.");
    ExpectThrowWithText<std::logic_error>([&] { Manager().IsPhraseBoundaryFixed(0, StructuredText::kAcousticPhrase); },
                                          "StructuredText::DataManager::IsPhraseBoundaryFixed() Unknown error.");
    // Puts back a phrase covering the one word, after which the three levels agree again.
    Manager().InsertPhrase(StructuredText::kAcousticPhrase, 0, 1);
    EXPECT_EQ(AllCounts(), "1 / 1 / 1");
    EXPECT_FALSE(Manager().IsPhraseBoundaryFixed(0, StructuredText::kAcousticPhrase));
}

TEST_F(StructuredTextTest, SettingAWordsTextDropsItsSubWords) {
    AddWords({"cannot"});
    StructuredText::Word* word = Manager().GetWord(0);
    // The sub-word belongs to the spelling "cannot" and would no longer fit once the text changes.
    word->GetSubWords().push_back({"can", 7});
    word->SetText("can't");
    EXPECT_TRUE(word->GetSubWords().empty());
    EXPECT_EQ(word->GetText(), "can't");
}

TEST_F(StructuredTextTest, AttributesReadEmptyWhenAbsent) {
    StructuredText::AttributeData data;
    EXPECT_EQ(data.GetAttribute("pos"), "");
    EXPECT_EQ(data.FindAttribute("pos"), nullptr);
    EXPECT_TRUE(data.GetAttributes().empty());
    data.SetAttribute("pos", "noun");
    data.SetAttribute("_x", "1");
    StructuredText::AttributeData other;
    other.SetAttribute("pos", "verb");
    other.SetAttribute("hl", "");
    // With false, an attribute that is already present keeps its value; with true below, it is
    // replaced.
    data.CopyAttributes(other, false);
    EXPECT_EQ(data.GetAttribute("pos"), "noun");
    data.CopyAttributes(other, true);
    EXPECT_EQ(data.GetAttribute("pos"), "verb");
    std::vector<std::string> names;
    std::vector<std::string> values;
    // Names come back sorted by character code, with "_" before the lower-case letters, and the
    // values follow the same order. An attribute set to "" is listed, though GetAttribute alone
    // could not tell it from an absent one.
    data.GetAttributeList(names, &values);
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "hl", "pos"}));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "", "verb"}));
    data.RemoveAttribute("pos");
    // Removing a name that is not there does nothing.
    data.RemoveAttribute("absent");
    // The value list is optional, and the name list is replaced, not appended to: it goes from
    // three names to two.
    data.GetAttributeList(names, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "hl"}));
}

TEST_F(StructuredTextTest, SyllablesAndPhonemesOfAWord) {
    AddWords({"hello"});
    StructuredText::Word* word = Manager().GetWord(0);
    EXPECT_EQ(word->GetFirstPhoneme(), nullptr);
    EXPECT_EQ(word->GetLastSyllable(), nullptr);
    word->GetSyllables().resize(2);
    // Syllables without phonemes still give null, so callers must check even after syllables
    // exist.
    EXPECT_EQ(word->GetFirstPhoneme(), nullptr);
    word->GetSyllables()[0].AddPhoneme({"hh", "c"});
    word->GetSyllables()[0].AddPhoneme({"ah", "v"});
    word->GetSyllables()[1].AddPhoneme({"l", "c"});
    word->GetSyllables()[1].AddPhoneme({"ow", "v"});
    EXPECT_EQ(word->GetFirstPhoneme()->name, "hh");
    EXPECT_EQ(word->GetLastPhoneme()->name, "ow");
    // The old entry shows that the list is emptied before the names of both syllables are written
    // in order.
    std::vector<std::string> names{"stale"};
    word->GetPhonemeNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"hh", "ah", "l", "ow"}));
}

TEST_F(StructuredTextTest, ConnectedWordsStopAtMarksPhraseEndsAndCutLinks) {
    // a , b " " c | d   (| is an acoustic phrase end after c)
    AddWords({"a", ",", "b", " ", "c", "d"});
    // AddWords inserts plain words, so the marks are flagged afterwards.
    Manager().GetWord(1)->SetMark(true);
    Manager().GetWord(3)->SetMark(true);
    Manager().SetEndOfPhrase(4, true, StructuredText::kAcousticPhrase);
    // The word after the phrase end gets a phoneme, so the null expected for word 4 below comes
    // from the phrase end and not from a lack of phonemes.
    Manager().GetWord(5)->GetSyllables().resize(1);
    Manager().GetWord(5)->GetSyllables()[0].AddPhoneme({"d", "c"});
    Manager().GetWord(4)->GetSyllables().resize(1);
    Manager().GetWord(4)->GetSyllables()[0].AddPhoneme({"k", "c"});

    // The comma blocks the link in both directions, while the blank between words 2 and 4 is
    // stepped over, although both are marks.
    EXPECT_EQ(text_.GetNextConnectedWord(0), nullptr);
    EXPECT_EQ(text_.GetPreviousConnectedWord(2), nullptr);
    EXPECT_EQ(text_.GetNextConnectedWord(2), Manager().GetWord(4));
    EXPECT_EQ(text_.GetPreviousConnectedWord(4), Manager().GetWord(2));
    EXPECT_EQ(text_.GetNextConnectedWord(4), nullptr);
    EXPECT_EQ(text_.GetPreviousConnectedWord(5), nullptr);
    EXPECT_EQ(text_.GetPreviousConnectedWord(0), nullptr);
    EXPECT_EQ(text_.GetNextWordFirstPhoneme(2), nullptr);
    EXPECT_EQ(text_.GetNextWordFirstPhoneme(4), nullptr);

    // The attribute sits on the earlier word of the pair, yet it cuts the link from either side.
    // Setting it to "on" restores the link.
    Manager().GetWord(2)->SetAttribute("_connectable_to_next", "OFF");
    EXPECT_EQ(text_.GetNextConnectedWord(2), nullptr);
    EXPECT_EQ(text_.GetPreviousConnectedWord(4), nullptr);
    Manager().GetWord(2)->SetAttribute("_connectable_to_next", "on");
    EXPECT_EQ(text_.GetNextConnectedWord(2), Manager().GetWord(4));
}

TEST_F(StructuredTextTest, NextWordFirstPhonemePassesMarksInsideThePhrase) {
    AddWords({"a", ",", "b", "c"});
    Manager().GetWord(1)->SetMark(true);
    Manager().GetWord(2)->GetSyllables().resize(1);
    Manager().GetWord(2)->GetSyllables()[0].AddPhoneme({"b", "c"});
    // The comma that stops GetNextConnectedWord does not stop this lookup.
    EXPECT_EQ(text_.GetNextWordFirstPhoneme(0)->name, "b");
    // Word 3 was given no syllables, so there is no phoneme to return.
    EXPECT_EQ(text_.GetNextWordFirstPhoneme(2), nullptr);
}

TEST_F(StructuredTextTest, ClearEmptiesEverything) {
    AddWords({"a", "b"});
    text_.SetNoteSeparator("/");
    EXPECT_EQ(text_.GetNoteSeparator(), "/");
    Manager().Clear();
    EXPECT_EQ(AllCounts(), " /  / ");
    EXPECT_EQ(Manager().GetWordCount(), 0u);
}

// Phrase ends and word indices asked for in every order, between insertions,
// deletions and moved ends, agree with a plain list of which words end a
// phrase.
TEST_F(StructuredTextTest, PhraseQuestionsInAnyOrderAgreeWithTheEndsOfTheWords) {
    const Level level = StructuredText::kAcousticPhrase;
    AddWords({"a"});
    // The entry at i tells whether word i ends a phrase. The last entry is true throughout, since
    // the last word closes the last phrase.
    std::vector<bool> ends = {true};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        // The low bits of such a generator repeat quickly; the lowest one merely alternates.
        // Shifting by 8 drops them before the remainder is taken. The fixed seed repeats the same
        // steps on every run.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 3000; ++step) {
        const uint64_t count = ends.size();
        const uint32_t action = next(10);
        const uint64_t word = next(static_cast<uint32_t>(count));
        // Action 1 inserts while there are fewer than 4 words and deletes otherwise. A deletion
        // thus leaves at least 3 words, and the count passed to next() is never zero.
        if (action == 0 || (action == 1 && count < 4)) {
            const uint64_t index = next(static_cast<uint32_t>(count + 1));
            Manager().InsertWord(index, "w", false, false);
            if (index == count) {
                // An appended word joins the last phrase, so the former last word gives up its
                // end.
                ends.back() = false;
                ends.push_back(true);
            } else {
                // A word put before another joins that word's phrase and cannot be its end.
                ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(index), false);
            }
        } else if (action == 1) {
            Manager().DeleteWord(word);
            // When a phrase loses its last word, the word before it becomes the end. If that word
            // already ends a phrase, or there is none, the deleted word was a phrase by itself and
            // vanishes with it. For ends 0 1 1, deleting word 2 gives 0 1, and deleting word 1
            // gives 1 1.
            if (ends[word] && word > 0 && !ends[word - 1]) ends[word - 1] = true;
            ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(word));
        } else if (action < 5) {
            const bool end = next(2) == 0;
            Manager().SetEndOfPhrase(word, end, level);
            // The manager ignores requests for the last word, so the model must skip them too.
            if (word + 1 < count) ends[word] = end;
        } else if (action < 7) {
            // From the last word back to the first.
            for (uint64_t i = count; i-- > 0;)
                ASSERT_EQ(Manager().IsEndOfPhrase(i, level), ends[i]) << step << " " << i;
        } else if (action < 9) {
            ASSERT_EQ(Manager().GetWordIndex(Manager().GetWord(word)), word);
            // Jumping to the mirrored word and then to the first one makes sure that an answer
            // does not depend on which word was asked for before.
            ASSERT_EQ(Manager().GetWordIndex(Manager().GetWord(count - 1 - word)), count - 1 - word);
            ASSERT_EQ(Manager().GetWordIndex(Manager().GetWord(0)), 0u);
            uint64_t phrase = 0;
            // A word's phrase index is the number of ends before it: with ends 0 1 0 1, word 2
            // lies in phrase 1.
            for (uint64_t i = 0; i < word; ++i) phrase += ends[i] ? 1 : 0;
            ASSERT_EQ(Manager().GetPhraseIndexFromWordIndex(word, level), phrase) << step;
            ASSERT_EQ(Manager().IsEndOfPhrase(word, level), ends[word]) << step;
        } else {
            // Fetching a phrase through this accessor must not disturb later answers.
            Manager().GetAcousticPhrase(0);
        }
    }
    uint64_t phrases = 0;
    for (const bool end : ends) phrases += end ? 1 : 0;
    EXPECT_EQ(Manager().GetPhraseCount(level), phrases);
}
