/*
 * Checks the conversion of Base64-encoded talk metadata into phrase and word XML, along with the
 * Base64 decoder it relies on. The fixtures join fields into lines and lines into parts, Part
 * encodes a part, and Convert yields two texts, edited and base. The number of fields in a line
 * decides how it is read, so most tests vary the fields and compare the exact XML. Malformed
 * structure is reported as code 5, whereas a bad number escapes as an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "synthesisdata/Base64.h"
#include "synthesisdata/TalkMetadata.h"
#include "synthesisdata/tests/TalkMetadataFixtures.h"

using namespace nwsynthesisdata;
using namespace nwsynthesisdata::testing;

namespace {

// A pause: a seven-field line that carries only its phoneme.
const std::string kPauseLine = Line({"0", "pau", "x", "x", "0", "0", "0"});
// One word in the ten-field layout: text, pronunciation, phoneme, _, _,
// question, accent pattern, exclamation, leader.
const std::string kHelloLine =
    Line({"0", "konnichiwa", "konnichiwa", "k o N n i ch i w a", "x", "x", "1", "LHHHH", "0", "0"});

// The XML expected for kHelloLine. Attributes come in alphabetical order, and flags that are 0,
// here exclamation and leader, are left out instead of being written as "0".
const char kHelloWord[] =
    "<word chain=\"0\" hl=\"LHHHH\" is_question=\"1\" phoneme=\"k o N n i ch i w a\" "
    "pronunciation=\"konnichiwa\">konnichiwa</word>";

std::string Part(const std::string& bytes) {
    return EncodeBase64(bytes);
}

int Convert(const std::string& metadata, std::string& edited, std::string& base) {
    return ConvertTalkMetadata(metadata, edited, base);
}

}  // namespace

TEST(Base64, DecodesUpToTheFirstFillOrForeignCharacter) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    // Decoding keeps the whole bytes gathered before it stops. In "TW\nFu" two characters give 12
    // bits, so one byte, "M", survives. In "TWFuT" the last character holds just 6 bits and adds
    // nothing, while "TWFuTWE" decodes fully without any fill.
    const Case cases[] = {
        {"TWFu", "Man"}, {"TWE=", "Ma"},       {"TQ==", "M"}, {"TWFuTWE", "ManMa"},     {"TWFuT", "Man"},
        {"TW\nFu", "M"}, {"TWFu=TWFu", "Man"}, {"", ""},      {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeBase64Prefix(c.text), c.bytes) << c.text;
    // The length is passed explicitly because the first byte is zero, and a string built from the
    // pointer alone would be empty.
    const std::string all(reinterpret_cast<const char*>(u8"\x00\x01\xFE\xFF"), 4);
    EXPECT_EQ(DecodeBase64Prefix(EncodeBase64(all)), all);
}

TEST(TalkMetadata, ALeadingPauseIsDroppedWithItsPhrase) {
    std::string edited;
    std::string base;
    // No word precedes the pause, so it leaves neither a word nor an empty phrase. There is only
    // one part, so the edited text is the same as the base text.
    ASSERT_EQ(Convert(Part(Lines({kPauseLine, kHelloLine})), edited, base), 0);
    EXPECT_EQ(base, std::string("<acoustic_phrase>") + kHelloWord + "</acoustic_phrase>");
    EXPECT_EQ(edited, base);
}

TEST(TalkMetadata, APauseInsideEndsAnAcousticPhrase) {
    const std::string second = Line({"0", "a", "a", "a", "x", "x", "0", "H", "1", "1"});
    std::string edited;
    std::string base;
    // The pause between the words is written as a word without text whose phoneme is "pau", and it
    // stays in the phrase it ends. The pause at the end writes nothing.
    ASSERT_EQ(Convert(Part(Lines({kHelloLine, kPauseLine, second, kPauseLine})), edited, base), 0);
    EXPECT_EQ(base, std::string("<acoustic_phrase>") + kHelloWord +
                        "<word chain=\"0\" hl=\"\" phoneme=\"pau\" pronunciation=\"\"></word></acoustic_phrase>"
                        "<acoustic_phrase><word chain=\"0\" hl=\"H\" is_exclamation=\"1\" is_leader=\"1\" "
                        "phoneme=\"a\" pronunciation=\"a\">a</word></acoustic_phrase>");
}

TEST(TalkMetadata, TheEditedTextComesFromTheSecondPart) {
    const std::string edit = Line({"0", "a", "a", "a", "x", "x", "0", "H", "0", "0"});
    std::string edited;
    std::string base;
    // The first part gives the base text and the second the edited one. A third part changes
    // neither, though it still has to be well formed.
    ASSERT_EQ(Convert(Part(kHelloLine) + ";" + Part(edit) + ";" + Part(kHelloLine), edited, base), 0);
    EXPECT_EQ(base, std::string("<acoustic_phrase>") + kHelloWord + "</acoustic_phrase>");
    EXPECT_EQ(edited,
              "<acoustic_phrase><word chain=\"0\" hl=\"H\" phoneme=\"a\" pronunciation=\"a\">a</word>"
              "</acoustic_phrase>");
}

TEST(TalkMetadata, EachLayoutOfAOneWordLine) {
    struct Case {
        const char* what;
        std::string line;
        const char* word;
    };
    // Eight fields carry no pronunciation or phoneme, and nine carry no accent pattern, so those
    // attributes come out empty. A question field of "2" doesn't set is_question, and the eleventh
    // field is ignored. In the last case the empty field is dropped, so nine fields become eight
    // and the line is read in that layout: "1" is the question, "HL" the accent, and "p" and "f"
    // are lost.
    const Case cases[] = {
        {"eight fields", Line({"0", "t", "x", "x", "1", "HL", "1", "1"}),
         "<word chain=\"0\" hl=\"HL\" is_exclamation=\"1\" is_leader=\"1\" is_question=\"1\" phoneme=\"\" "
         "pronunciation=\"\">t</word>"},
        {"nine fields", Line({"0", "t", "p", "f", "x", "x", "0", "1", "0"}),
         "<word chain=\"0\" hl=\"\" is_exclamation=\"1\" phoneme=\"f\" pronunciation=\"p\">t</word>"},
        {"eleven fields", Line({"0", "t", "p", "f", "x", "x", "2", "LH", "0", "1", "extra"}),
         "<word chain=\"0\" hl=\"LH\" is_leader=\"1\" phoneme=\"f\" pronunciation=\"p\">t</word>"},
        {"an empty field shifts the ones after it", Line({"0", "t", "p", "", "f", "1", "HL", "0", "1"}),
         "<word chain=\"0\" hl=\"HL\" is_leader=\"1\" is_question=\"1\" phoneme=\"\" pronunciation=\"\">t</word>"},
    };
    for (const Case& c : cases) {
        std::string edited;
        std::string base;
        ASSERT_EQ(Convert(Part(c.line), edited, base), 0) << c.what;
        EXPECT_EQ(base, std::string("<acoustic_phrase>") + c.word + "</acoustic_phrase>") << c.what;
    }
}

TEST(TalkMetadata, ASeveralWordLineChainsItsLaterWords) {
    // Each list is matched to the words by position, so the second entry of "0", "1" makes only
    // "b" a question. The empty exclamation entry keeps its place in the list and counts as not
    // set.
    const std::string line = Line({"0", Words({"a", "b"}), Words({"pa", "pb"}), Words({"fa", "fb"}), "x", "x",
                                   Words({"0", "1"}), Words({"H", "L"}), Words({"1", ""}), Words({"0", "0"})});
    std::string edited;
    std::string base;
    ASSERT_EQ(Convert(Part(line), edited, base), 0);
    EXPECT_EQ(base,
              "<acoustic_phrase><word chain=\"0\" hl=\"H\" is_exclamation=\"1\" phoneme=\"fa\" pronunciation=\"pa\">"
              "a</word><word chain=\"1\" hl=\"L\" is_question=\"1\" phoneme=\"fb\" pronunciation=\"pb\">b</word>"
              "</acoustic_phrase>");
}

TEST(TalkMetadata, BadlyFormedMetadataGivesFive) {
    // Two words but a single phoneme: the lists can't be paired up.
    const std::string shortList =
        Line({"0", Words({"a", "b"}), Words({"pa", "pb"}), "fa", "x", "x", "0", "H", "0", "0"});
    const std::string nineFieldsWithTwoWords =
        Line({"0", Words({"a", "b"}), Words({"pa", "pb"}), Words({"fa", "fb"}), "x", "x", "0", "0", "0"});
    struct Case {
        const char* what;
        std::string metadata;
    };
    // A trailing separator isn't tolerated on either level: after ";" an empty part follows, and
    // after a zero byte an empty line, and both have too few fields. The last case decodes to no
    // bytes, because the fill character comes first.
    const Case cases[] = {
        {"empty metadata", ""},
        {"a trailing part separator", Part(kHelloLine) + ";"},
        {"a line of six fields", Part(Line({"0", "a", "b", "c", "d", "e"}))},
        {"decoded bytes ending with a line separator", Part(kHelloLine + std::string(1, '\0'))},
        {"a later part that is malformed", Part(kHelloLine) + ";" + Part(kHelloLine) + ";" + Part("x")},
        {"a list shorter than the words of field 1", Part(shortList)},
        {"a several-word line of nine fields", Part(nineFieldsWithTwoWords)},
        {"Base64 that stops at once", "=" + Part(kHelloLine)},
    };
    for (const Case& c : cases) {
        std::string edited = "kept";
        std::string base = "kept";
        EXPECT_EQ(Convert(c.metadata, edited, base), 5) << c.what;
    }
}

TEST(TalkMetadata, ANumberFieldThatIsNoNumberThrows) {
    std::string edited;
    std::string base;
    // Caught by hand because the message is compared as well as the type. Even a pause line, whose
    // numbers never reach the XML, has them parsed.
    try {
        Convert(Part(Line({"0", "pau", "x", "x", "yes", "0", "0"})), edited, base);
        ADD_FAILURE() << "expected an exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoull argument");
    }
    try {
        // Twenty nines exceed the largest unsigned 64-bit value, 18446744073709551615, so the
        // digits are valid but the range is not.
        Convert(Part(Line({"0", "pau", "x", "x", "99999999999999999999", "0", "0"})), edited, base);
        ADD_FAILURE() << "expected an exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoull argument out of range");
    }
}

TEST(TalkMetadata, APartOfOnlyPausesGivesAnEmptyText) {
    std::string edited = "old";
    std::string base = "old";
    // Pauses alone are valid input: the result is 0, and both strings are overwritten with an
    // empty text.
    EXPECT_EQ(Convert(Part(Lines({kPauseLine, kPauseLine})), edited, base), 0);
    EXPECT_EQ(base, "");
    EXPECT_EQ(edited, "");
}

TEST(TalkMetadata, BuildTalkTextNeedsAWord) {
    std::string xml = "kept";
    // Neither an empty list nor one of empty entries contains a word. Both give 5 and leave the
    // output string untouched.
    EXPECT_EQ(BuildTalkText({}, xml), 5);
    EXPECT_EQ(BuildTalkText({{}, {}}, xml), 5);
    EXPECT_EQ(xml, "kept");
}
