/*
 * Checks how a text normalizer spells out numbers and collapses blanks. Load reads a stored form
 * from memory, NormalizeWord runs Normalize on a text of one word, and ConvertToken is called
 * directly where a single reading matters. The form has to be loaded first, and the readings put
 * into it decide which numbers can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/EnglishTextNormalizer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WfstNetwork.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

void Load(EnglishTextNormalizer& normalizer, const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.ResetReadPosition();
    normalizer.FromStream(stream);
}

std::string NormalizeWord(const EnglishTextNormalizer& normalizer, const std::string& word) {
    StructuredText text;
    text.GetDataManager().InsertWord(0, word, false, false);
    EXPECT_TRUE(normalizer.Normalize(text));
    return text.GetDataManager().GetWord(0)->GetText();
}

}  // namespace

TEST(EnglishTextNormalizer, ReadsNumbersAndCollapsesBlanks) {
    EnglishTextNormalizer normalizer;
    Load(normalizer, NormalizerForm(std::string(kNumberReading) + kOrdinalReading));
    // In "1.5" the mark is copied and the 5 counts as a new number with its own space, hence "
    // one. five". The 55 of "55.5" has no reading as a group, so the whole token is spelled digit
    // by digit. A space goes before a number, unless a blank already stands there, and none goes
    // after it.
    const struct {
        const char* word;
        const char* expected;
        const char* why;
    } cases[] = {
        {"abc", "abc", "no digit, no blank: unchanged"},
        {"a  b", "a b", "a run of blanks becomes one space"},
        {" a\t\r\n", " a ", "leading and trailing runs become one space too"},
        {"12", " twelve", "a number alone starts with a space"},
        {"12,", " twelve,", "the token fails, the digit group reads 12, the comma is copied"},
        {"3rd", " third", "an ordinal is read as a whole token"},
        {"1.5", " one. five", "whole and group fail, the digit run reads 1"},
        {"55.5", " five five point five", "only digit by digit reads it, marks included"},
        {"9", " 9", "an unreadable number stays as typed"},
        {"x9y", "x 9y", "no space is added after a number"},
        {"a 12 b", "a twelve b", "the blank before a number is not doubled"},
        {"", "", "an empty word stays empty"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeWord(normalizer, c.word), c.expected) << c.why;
}

TEST(EnglishTextNormalizer, OrdinalSuffixIsCopiedWhenOnlyDigitsAreSymbols) {
    EnglishTextNormalizer normalizer;
    Load(normalizer, NormalizerForm(kNumberReading));
    // Without the ordinal readings just the 3 is read, and as nothing is added after a number, the
    // copied suffix joins it.
    EXPECT_EQ(NormalizeWord(normalizer, "3rd"), " threerd");
}

TEST(EnglishTextNormalizer, NormalizedWordsLoseTheirSubWords) {
    EnglishTextNormalizer normalizer;
    Load(normalizer, NormalizerForm(kNumberReading));
    StructuredText text;
    // The word's text is empty, so there is nothing to rewrite, yet its sub-words are cleared: the
    // clearing does not wait for a change of text.
    StructuredText::Word* word = text.GetDataManager().InsertWord(0, "", false, false);
    word->GetSubWords().push_back({"x", 1});
    EXPECT_TRUE(normalizer.Normalize(text));
    EXPECT_TRUE(word->GetSubWords().empty());

    StructuredText empty;
    EXPECT_TRUE(normalizer.Normalize(empty));
}

TEST(EnglishTextNormalizer, ConvertTokenFailsWithoutTouchingTheOutput) {
    EnglishTextNormalizer normalizer;
    Load(normalizer, NormalizerForm(kNumberReading));
    // The output starts as "kept" to show that a failure leaves it alone and that a success
    // replaces it instead of appending. "1x" fails because the whole token has to be read.
    const struct {
        const char* token;
        bool converts;
        const char* expected;
    } cases[] = {
        {"12", true, "twelve"}, {"", false, "kept"}, {"1x", false, "kept"}, {"55", false, "kept"}, {"1", true, "one"},
    };
    for (const auto& c : cases) {
        std::string output = "kept";
        EXPECT_EQ(normalizer.ConvertToken(c.token, output), c.converts) << c.token;
        EXPECT_EQ(output, c.expected) << c.token;
    }
}

TEST(EnglishTextNormalizer, OutputWordMissingFromTheSymbolsIsNoReading) {
    EnglishTextNormalizer normalizer;
    Load(normalizer, NormalizerForm(kNumberReading, false));
    std::string output = "kept";
    EXPECT_FALSE(normalizer.ConvertToken("1", output));
    EXPECT_EQ(output, "kept");
    EXPECT_EQ(NormalizeWord(normalizer, "1"), " 1");
}

TEST(EnglishTextNormalizer, StoredFormReadsBackAndShortFormsThrow) {
    const std::vector<uint8_t> form = NormalizerForm(kNumberReading);
    EnglishTextNormalizer normalizer;
    Load(normalizer, form);
    MemoryStream written;
    normalizer.ToStream(written);
    EXPECT_EQ(written.GetBytes(), form);

    // Cuts to nothing, to half and by one byte: even a form that lacks just its last byte must
    // throw.
    for (const size_t cut : {size_t{0}, form.size() / 2, form.size() - 1}) {
        EnglishTextNormalizer truncated;
        const std::vector<uint8_t> part(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(Load(truncated, part), StreamException) << cut;
    }
}
