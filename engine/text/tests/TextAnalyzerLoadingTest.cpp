/*
 * Checks that the English and French analysers accept a compiled dictionary of version 1.0 alone
 * and that the error text names the reader that refused it. VersionBytes builds a stream holding
 * nothing but the version, ThrownText turns the outcome of a read into a string, and the tests
 * compare that string with the expected message. ReadCompiledDictVersion is also called directly,
 * with a reader name chosen by the test.
 */
#include "engine/text/TextAnalyzerLoading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/EnglishTextAnalyzer.h"
#include "engine/text/FrenchTextAnalyzer.h"

using namespace nwsinger2;

namespace {

// The opening of a compiled dictionary: two little-endian 16-bit numbers.
std::vector<uint8_t> VersionBytes(uint16_t major, uint16_t minor) {
    return {static_cast<uint8_t>(major & 0xff), static_cast<uint8_t>(major >> 8), static_cast<uint8_t>(minor & 0xff),
            static_cast<uint8_t>(minor >> 8)};
}

// The text of what reading throws, or "" when nothing is thrown.
std::string ThrownText(const std::function<void(IInputStream&)>& read, uint16_t major, uint16_t minor) {
    const std::vector<uint8_t> bytes = VersionBytes(major, minor);
    ConstMemoryStream stream(bytes.data(), bytes.size());
    try {
        // Other exception types are not caught and would fail the test.
        read(stream);
    } catch (const StreamException& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(TextAnalyzerLoading, VersionsOtherThanOneZeroThrowNamingTheAnalyser) {
    EnglishTextAnalyzer english(2);
    FrenchTextAnalyzer french;
    const std::function<void(IInputStream&)> readEnglish = [&](IInputStream& s) {
        english.LoadCompiledDictFromStream(s);
    };
    const std::function<void(IInputStream&)> readFrench = [&](IInputStream& s) {
        french.LoadCompiledDictFromStream(s);
    };
    // The read member is a reference, so the two readers are named std::function variables that
    // outlive the table.
    const struct {
        const std::function<void(IInputStream&)>& read;
        uint16_t major;
        uint16_t minor;
        const char* expected;
    } cases[] = {
        {readEnglish, 2, 0, "EnglishTextAnalyzer::LoadCompiledDictFromStream() Major version is different."},
        {readEnglish, 1, 1,
         "EnglishTextAnalyzer::LoadCompiledDictFromStream() Minor version of model file is smaller than current code "
         "version."},
        {readFrench, 0, 0, "FrenchTextInfoAnalyzer::LoadCompiledDictFromStream() Major version is different."},
        {readFrench, 1, 2,
         "FrenchTextInfoAnalyzer::LoadCompiledDictFromStream() Minor version of model file is smaller than current "
         "code version."},
    };
    for (const auto& c : cases) {
        // The stream ends after the version, so these messages can appear only if the version is
        // checked before any dictionary content is needed.
        EXPECT_EQ(ThrownText(c.read, c.major, c.minor), c.expected) << c.major << "." << c.minor;
    }
}

TEST(TextAnalyzerLoading, VersionOneZeroPassesAndTheCallerNamesTheFault) {
    const std::vector<uint8_t> bytes = VersionBytes(1, 0);
    ConstMemoryStream stream(bytes.data(), bytes.size());
    // Four bytes are enough here: the check needs nothing beyond the version.
    EXPECT_NO_THROW(ReadCompiledDictVersion(stream, "Reader"));
    // The name passed in becomes the start of the message, followed by a blank.
    EXPECT_EQ(ThrownText([](IInputStream& s) { ReadCompiledDictVersion(s, "Reader"); }, 3, 0),
              "Reader Major version is different.");
}
