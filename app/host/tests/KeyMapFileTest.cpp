/*
 * Exercises KeyMapFile with one good key map and a table of bad ones. The good text goes through
 * Parse, Write and Read, and the tree that comes back has to match the first one. The bad texts go
 * to Parse alone, and a folder goes to Read. Refusal shows as a null result, so the tests assert
 * non-null before they look inside a tree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/common/KeyMapFile.h"

namespace cantelo {

namespace {

// The second entry has a line break between its attributes and an escaped key, so the parser must
// accept both and turn "shift + &lt;" into "shift + <".
const char* const kWrittenKeyMap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KEYMAPPINGS basedOnDefaults=\"1\">\r\n"
    "  <UNMAPPING commandId=\"2005\" description=\"Play\" key=\"spacebar\"/>\r\n"
    "  <MAPPING commandId=\"2005\" description=\"Play\"\r\n           key=\"shift + &lt;\"/>\r\n"
    "</KEYMAPPINGS>\r\n";

}  // namespace

TEST(KeyMapFile, AWrittenKeyMapReadsBackWithItsEntries) {
    const auto keyMap = KeyMapFile::Parse(kWrittenKeyMap);
    ASSERT_NE(keyMap, nullptr);
    EXPECT_EQ(keyMap->getStringAttribute("basedOnDefaults"), "1");
    ASSERT_EQ(keyMap->getNumChildElements(), 2);
    EXPECT_TRUE(keyMap->getChildElement(0)->hasTagName("UNMAPPING"));
    EXPECT_EQ(keyMap->getChildElement(1)->getStringAttribute("key"), "shift + <");

    // Named for this process: another checkout's tests may run meanwhile.
    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getChildFile("cantelo-key-map-" + juce::String(static_cast<int>(getpid())))
                                .getChildFile(KeyMapFile::kHostFileName);
    // Clears what an earlier process with the same id may have left. Write then starts without a
    // parent folder and still has to succeed.
    file.getParentDirectory().deleteRecursively();
    ASSERT_TRUE(KeyMapFile::Write(file, *keyMap));
    const auto again = KeyMapFile::Read(file);
    ASSERT_NE(again, nullptr);
    // With false, attributes must also come back in the same order.
    EXPECT_TRUE(again->isEquivalentTo(keyMap.get(), false));
    // Comparing trees cannot show line endings, so the raw text is checked for them.
    EXPECT_TRUE(file.loadFileAsString().contains("\r\n"));
    file.getParentDirectory().deleteRecursively();
}

TEST(KeyMapFile, AnythingButAKeyMapIsRefused) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"cut short", "<KEYMAPPINGS basedOnDefaults=\"1\"><UNMAPPING commandId=\"2005\" key=\"spacebar\"/><MAPPING"},
        {"another root", "<SETTINGS/>"},
        {"another entry", "<KEYMAPPINGS><VALUE commandId=\"2005\" key=\"P\"/></KEYMAPPINGS>"},
        {"an identifier that is not hexadecimal", "<KEYMAPPINGS><MAPPING commandId=\"play\" key=\"P\"/></KEYMAPPINGS>"},
        {"no key", "<KEYMAPPINGS><MAPPING commandId=\"2005\"/></KEYMAPPINGS>"},
        {"an entry with content", "<KEYMAPPINGS><MAPPING commandId=\"2005\" key=\"P\"></MAPPING></KEYMAPPINGS>"},
        {"an unclosed declaration", "<?xml version=\"1.0\" <KEYMAPPINGS/>"},
        {"an unknown entity", "<KEYMAPPINGS><MAPPING commandId=\"2005\" key=\"&nbsp;\"/></KEYMAPPINGS>"},
        {"text after the root", "<KEYMAPPINGS/>trailing"},
        {"a repeated attribute", "<KEYMAPPINGS><MAPPING commandId=\"1\" commandId=\"2\" key=\"P\"/></KEYMAPPINGS>"},
    };
    // The case's description is printed on failure, as the texts alone are hard to tell apart.
    for (const auto& c : cases) EXPECT_EQ(KeyMapFile::Parse(c.text), nullptr) << c.what;
    EXPECT_EQ(KeyMapFile::Read(juce::File::getSpecialLocation(juce::File::tempDirectory)), nullptr) << "a folder";
}

}  // namespace cantelo
