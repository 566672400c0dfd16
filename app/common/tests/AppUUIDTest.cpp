/*
 * Checks how an installation identifier is recognised, parsed, created and kept, first on plain
 * text, then on files in temporary folders, and at the end across processes. A newly made
 * identifier is random, so it is judged by its form, through IsLowerCaseVersion4, and by comparing
 * one call with the next. The process test starts this same executable with an argument that makes
 * its main print the identifier, so the children go through the default location, steered by the
 * environment.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/common/AppUUIDFile.h"
#include "app/common/tests/CommonTestMain.h"
#include "app/common/tests/CommonTestSupport.h"
#include "platform/tests/ScopedEnvironment.h"

namespace cantelo {

namespace {

// The dashed form has groups of 8-4-4-4-12 digits, so index 14 (8 + 1 + 4 + 1) starts the third
// group, the version digit, and index 19 starts the fourth, the variant digit. IsValid comes
// first, so both indices lie inside the text.
bool IsLowerCaseVersion4(const juce::String& text) {
    return AppUUIDFile::IsValid(text) && text == text.toLowerCase() && text[14] == '4' &&
           juce::String("89ab").containsChar(text[19]);
}

// Reads before it waits: a child whose output pipe filled up with no reader would never finish.
// The child prints no line end, so the output can be compared as it is.
juce::String RunPrintingProcess(juce::ChildProcess& process) {
    const juce::String output = process.readAllProcessOutput();
    process.waitForProcessToFinish(10000);
    return output;
}

}  // namespace

// IsValid judges the form alone and takes upper case too; lower case and version 4 are the extra
// demands on generated identifiers.
TEST(AppUUIDFile, RecognisesTheDashedFormInAnyCase) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"00000000-0000-0000-0000-000000000000", true},
        {"0f8fad5bd9cb469fa16570867728950e", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},
        {"0f8fad5b-d9cb-469f-a165_70867728950e", false},
        {"gf8fad5b-d9cb-469f-a165-70867728950e", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AppUUIDFile::IsValid(c.text), c.valid) << c.text;
    EXPECT_TRUE(IsLowerCaseVersion4(AppUUIDFile::GenerateVersion4()));
    // A generator that gave a well-formed constant would pass the check above and fail here.
    EXPECT_NE(AppUUIDFile::GenerateVersion4(), AppUUIDFile::GenerateVersion4());
}

// White space is dropped at the ends alone. More text after the identifier, as in "... x", makes
// the whole value unusable, and the result is then the empty string.
TEST(AppUUIDFile, TakesTheIdentifierFromTheTrimmedFileTextInLowerCase) {
    const struct {
        const char* text;
        const char* identifier;
    } cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {" \t0F8FAD5B-D9CB-469F-A165-70867728950E\r\n", "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {"0f8fad5b-d9cb-469f-a165-70867728950e x", ""},
        {"0f8fad5bd9cb469fa16570867728950e", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AppUUIDFile::ParseStored(c.text), juce::String(c.identifier)) << c.text;
}

TEST(AppUUIDFile, CreatesAMissingFileWithExactlyTheIdentifier) {
    const TemporaryFolder temporary;
    // The Nadirwave folder does not exist yet, so ReadOrCreate has to make it as well.
    const auto file = temporary.folder.getChildFile("Nadirwave").getChildFile("app_uuid");
    const juce::String created = AppUUIDFile::ReadOrCreate(file);
    EXPECT_TRUE(IsLowerCaseVersion4(created)) << created;
    juce::MemoryBlock stored;
    ASSERT_TRUE(file.loadFileAsData(stored));
    EXPECT_EQ(stored.toString(), created);
    // 32 digits and 4 dashes make 36 bytes, which rules out a stored line end, byte-order mark or
    // terminator.
    EXPECT_EQ(stored.getSize(), 36u);
    EXPECT_EQ(AppUUIDFile::ReadOrCreate(file), created);
}

TEST(AppUUIDFile, KeepsAStoredValueAsItIs) {
    const struct {
        const char* stored;
        const char* result;
    } cases[] = {
        {"  0F8FAD5B-D9CB-469F-A165-70867728950E \r\n", "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
    };
    for (const auto& c : cases) {
        const TemporaryFolder temporary;
        const auto file = temporary.folder.getChildFile("app_uuid");
        file.replaceWithText(c.stored);
        EXPECT_EQ(AppUUIDFile::ReadOrCreate(file), c.result);
        // The result is trimmed and lower-cased, but the file keeps its spaces and capitals:
        // reading a usable value does not rewrite it.
        EXPECT_EQ(file.loadFileAsString(), c.stored);
    }
}

TEST(AppUUIDFile, ReplacesAMalformedValue) {
    for (const char* stored : {"", "hello", "0f8fad5bd9cb469fa16570867728950e"}) {
        const TemporaryFolder temporary;
        const auto file = temporary.folder.getChildFile("app_uuid");
        file.replaceWithText(stored);
        const juce::String result = AppUUIDFile::ReadOrCreate(file);
        EXPECT_TRUE(IsLowerCaseVersion4(result)) << stored;
        // The replacement must reach the file, or the next start would make yet another
        // identifier.
        EXPECT_EQ(file.loadFileAsString(), result) << stored;
    }
}

TEST(AppUUIDFile, AnUnwritableFileGivesAnIdentifierForThisProcessOnly) {
    const TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile("app_uuid");
    // File::create makes missing parents, so app_uuid itself becomes a folder. That stops the
    // write for root as well, which permission bits would not.
    file.getChildFile("occupied").create();  // a folder in the way of the file
    const CollectingLogger logger;
    const juce::String first = AppUUIDFile::ReadOrCreate(file);
    const juce::String second = AppUUIDFile::ReadOrCreate(file);
    EXPECT_TRUE(IsLowerCaseVersion4(first));
    // With nothing stored there is nothing to read back, so the second call makes an identifier of
    // its own.
    EXPECT_NE(first, second);
    EXPECT_TRUE(logger.messages.contains("CommonUtilities: could not persist app_uuid to " + file.getFullPathName()))
        << logger.messages.joinIntoString("\n");
}

TEST(AppUUIDFile, TwoProcessesStartedTogetherAgreeAndTheValueIsKept) {
    const TemporaryFolder temporary;
    const juce::String executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ScopedEnvironment environment;
    // Child processes inherit this variable, which moves their default location into the temporary
    // folder.
    environment.Set("XDG_CONFIG_HOME", temporary.folder.getFullPathName().toRawUTF8());

    juce::ChildProcess first;
    juce::ChildProcess second;
    ASSERT_TRUE(first.start(juce::StringArray{executable, kPrintAppUUIDArgument}, juce::ChildProcess::wantStdOut));
    // Both children are started before either is read, so that they can overlap and compete to
    // create the file.
    ASSERT_TRUE(second.start(juce::StringArray{executable, kPrintAppUUIDArgument}, juce::ChildProcess::wantStdOut));
    const juce::String fromFirst = RunPrintingProcess(first);
    const juce::String fromSecond = RunPrintingProcess(second);
    juce::ChildProcess third;
    // Starts after the other two have finished, so it can agree with them only through the stored
    // file.
    ASSERT_TRUE(third.start(juce::StringArray{executable, kPrintAppUUIDArgument}, juce::ChildProcess::wantStdOut));
    const juce::String fromThird = RunPrintingProcess(third);

    EXPECT_TRUE(IsLowerCaseVersion4(fromFirst)) << fromFirst;
    EXPECT_EQ(fromFirst, fromSecond);
    EXPECT_EQ(fromFirst, fromThird);
    EXPECT_EQ(temporary.folder.getChildFile("Nadirwave").getChildFile("app_uuid").loadFileAsString(), fromFirst);
}

TEST(AppUUIDFile, WithoutHomeTheIdentifierIsKeptInTheUsersHomeNeverBelowTmp) {
    juce::File location;
    {
        ScopedEnvironment environment;
        environment.Set("HOME", nullptr);
        environment.Set("XDG_CONFIG_HOME", nullptr);
        location = AppUUIDFile::GetDefaultLocation();
    }
    // The user database gives the home folder without using HOME, which makes it an independent
    // expectation.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(location.getFullPathName(), juce::String(user->pw_dir) + "/.config/Nadirwave/app_uuid");
    EXPECT_FALSE(location.getFullPathName().startsWith("/tmp/"));
}

}  // namespace cantelo
