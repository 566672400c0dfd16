/*
 * Checks the clean-up that lets juce's JSON reader take numbers too large for it, and the refusal
 * of text it should not be given. MakeJsonNumbersReadable rewrites only the text, ParseJsonText
 * returns a void var for refused text, and ReadJsonText reports the same outcome as a result next
 * to the value. The last test goes through Config and a settings file on disk, to show that one
 * such number costs no other setting.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/common/JsonText.h"
#include "app/common/tests/CommonTestSupport.h"

namespace cantelo {

TEST(JsonText, TextWithoutOversizedNumbersReachesTheReaderUnchanged) {
    // Long digit runs inside strings must stay as they are, whichever quote opens the string and
    // even after an escaped quote. The 64-bit limits used here still fit an integer, and long
    // fractions are no reason for a rewrite either.
    const char* const texts[] = {
        R"({"a": 1, "b": -2.5e10, "c": [0, 9223372036854775807, -9223372036854775807], "d": null})",
        R"({"in a string": "99999999999999999999999", 'single': '-.123456789012345678901e99999999999'})",
        R"({"escaped": "a \"99999999999999999999999\" b", "slash": "\\"})",
        "[1e308, 1.5e-300, 0.000000000000000000000001]",
        "",
    };
    for (const char* text : texts) EXPECT_EQ(MakeJsonNumbersReadable(text), juce::String(text)) << text;
}

TEST(JsonText, NumbersBeyondTheReadersRangeKeepTheirValue) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The value has to survive, not just the parse: 123456789012345678901e-5 has 21 digits but is
    // only about 1.2e15. An exponent too long for an int gives infinity, or zero when it is
    // negative or the digits before it are all zero.
    const struct {
        std::string number;
        double value;
    } cases[] = {
        {"100000000000000000000", 1e20},
        {"-9223372036854775808", -9223372036854775808.0},
        {"66666666666666666666660.25", 66666666666666666666660.25},
        {"00000000000000000000000000012345678901234567890", 12345678901234567890.0},
        {"123456789012345678901e-5", 1234567890123456.78901},
        {"1e99999999999", infinity},
        {"-2.5E+99999999999", -infinity},
        {"3e-99999999999", 0.0},
        {"0e99999999999", 0.0},
        {"1" + std::string(500, '0'), infinity},
    };
    for (const auto& c : cases) {
        const juce::var parsed = ParseJsonText("[" + c.number + "]");
        ASSERT_TRUE(parsed.isArray()) << c.number;
        // These must arrive as doubles; an integer type could not hold most of the values, and
        // -9223372036854775808 is treated the same way although it is the lowest 64-bit integer.
        EXPECT_TRUE(parsed[0].isDouble()) << c.number;
        EXPECT_DOUBLE_EQ(static_cast<double>(parsed[0]), c.value) << c.number;
    }
}

TEST(JsonText, TextTheReaderWouldOverrunOrOverflowOnIsNotRead) {
    // In each text a minus has no digit right after it: the text ends there, or a blank, a point
    // or a letter follows.
    const char* const texts[] = {"[-", "[- \n", "{\"a\": -", "[-.12345678901234567890]", "[-x12345678901234567890]"};
    for (const char* text : texts) EXPECT_TRUE(ParseJsonText(text).isVoid()) << text;
}

TEST(JsonText, NestingDeeperThanTheLimitIsRefusedBeforeTheReaderRecurses) {
    // Puts all the opening marks before all the closing ones. With {"a": as the opening mark the
    // innermost object would lack a value, so the case below turns that {"a":} into {}, which
    // keeps the depth.
    const auto nested = [](int depth, const char* open, const char* close) {
        return juce::String::repeatedString(open, depth) + juce::String::repeatedString(close, depth);
    };
    const struct {
        juce::String text;
        bool read;
    } cases[] = {
        {nested(kMostJsonNesting, "[", "]"), true},
        {nested(kMostJsonNesting + 1, "[", "]"), false},
        {nested(kMostJsonNesting + 1, "{\"a\":", "}").replace("{\"a\":}", "{}"), false},
        {juce::String::repeatedString("[", 50000), false},
        {"[\"" + juce::String::repeatedString("[", 500) + "\"]", true},
        // Where a string ends decides what is nested: an escaped quote does not end it,
        // an escaped backslash before the quote does, a quote of the other kind is text.
        {"[\"\\\"" + juce::String::repeatedString("[", 500) + "\"]", true},
        {"[\"\\\\\", " + nested(kMostJsonNesting, "[", "]") + "]", false},
        {"[\"'\", " + nested(kMostJsonNesting, "[", "]") + "]", false},
        {"[\"\\\\\", " + nested(kMostJsonNesting - 1, "[", "]") + "]", true},
    };
    // The surrounding "[" counts as a level too: with kMostJsonNesting arrays inside it the text
    // is one too deep, with one fewer it is exactly at the limit and is read.
    for (const auto& c : cases) {
        juce::var value;
        EXPECT_EQ(ReadJsonText(c.text, value).wasOk(), c.read) << c.text.substring(0, 80);
        // Both ways of reading must agree on each text.
        EXPECT_EQ(ParseJsonText(c.text).isVoid(), !c.read) << c.text.substring(0, 80);
    }
}

TEST(JsonText, ANumberRunningOnIntoMoreIsRefusedAndTheCleanUpIsIdempotent) {
    const char* const refused[] = {
        "0e1000000000e10000000000", "[0e1000000000e10000000000]", "[1e5e5]", "[1.2.3]",
        "[99999999999999999999e]", "{\"a\": -1e99999999999E5}", "[12x]",
    };
    for (const char* text : refused) {
        EXPECT_TRUE(ParseJsonText(text).isVoid()) << text;
        // A second pass over cleaned text must change nothing, even where the text is refused
        // afterwards.
        const juce::String once = MakeJsonNumbersReadable(text);
        EXPECT_EQ(MakeJsonNumbersReadable(once), once) << text;
    }
    // Well formed apart from its length, which is one digit over the limit.
    const juce::String longNumber = "[" + juce::String::repeatedString("1", kMostJsonNumberChars + 1) + "]";
    EXPECT_TRUE(ParseJsonText(longNumber).isVoid());
}

TEST(JsonText, ADigitInAnOverlongUtf8FormEndsTheCleanUpAndIsRefused) {
    // "0" as the two bytes C0 B0: after digits, before a fraction, after a minus.
    const char* const texts[] = {"{e222\xc0\xb0.{", "[1\xc0\xb0.5]", "[\xc0\xb0.5]", "[-\xc0\xb0.]"};
    // A decoder that accepts overlong forms gets 0x30, the code of "0", from C0 B0, although no
    // byte 0x30 is there. Judged by characters this looks like a digit, judged by bytes it does
    // not.
    for (const char* text : texts) {
        const juce::String bytes = juce::String::fromUTF8(text, static_cast<int>(std::strlen(text)));
        const juce::String once = MakeJsonNumbersReadable(bytes);
        EXPECT_EQ(MakeJsonNumbersReadable(once), once) << text;
        EXPECT_TRUE(ParseJsonText(bytes).isVoid()) << text;
    }
}

TEST(Config, AnOversizedNumberLosesNoOtherSetting) {
    const TemporaryProfile profile;
    profile.WriteSettingsFile(
        R"({"color_mode": 1, "contrast": 100000000000000000000, "kept": [99999999999999999999]})");
    Config config(profile.Folders());
    EXPECT_EQ(config.GetColorMode(), 1);
    EXPECT_DOUBLE_EQ(config.GetContrast(), 1e20);
    // Setting any value writes the file, so what was loaded has to come back out of it, including
    // "kept", which no getter here asks for.
    config.SetVibratoEditMode(1);
    const juce::var stored = profile.ReadSettingsFile();
    EXPECT_EQ(static_cast<int>(stored["color_mode"]), 1);
    EXPECT_EQ(static_cast<int>(stored["vibrato_edit_mode"]), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(stored["kept"][0]), 1e20);
    // Read as it is, so nothing was kept aside as unreadable.
    EXPECT_EQ(profile.SettingsFolder().getNumberOfChildFiles(juce::File::findFiles), 1);
}

}  // namespace cantelo
