/*
 * These tests check that a store watching a command manager's key mappings saves changes to an XML
 * file, and that a later store reads that file back when it is constructed. PluginCommandTarget
 * supplies the mappings and their defaults, and the file is the only link between one editor and
 * the next. A file the store cannot use must leave the defaults as they were.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/KeyMapFile.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginKeyMapStore.h"
#include "app/plugincontent/tests/PluginContentWindow.h"

namespace cantelo {

namespace {

juce::Array<juce::KeyPress> KeysOf(juce::ApplicationCommandManager& manager, juce::CommandID id) {
    return manager.getKeyMappings()->getKeyPressesAssignedToCommand(id);
}

}  // namespace

TEST(PluginKeyMapStore, LivesInThePluginSettingsFolder) {
    EXPECT_EQ(PluginKeyMapStore::DefaultLocation(),
              Config::GetInstance().GetPluginSettingsDirectory().getChildFile("keymap.xml"));
}

TEST(PluginKeyMapStore, AChangedMappingIsWrittenAsDifferencesAndANewEditorStartsWithIt) {
    // TemporaryFile picks an unused path and creates nothing, so here the store has to make both
    // the folder and its "Singer" child before it can write.
    const juce::TemporaryFile folder;
    const juce::File file = folder.getFile().getChildFile("Singer").getChildFile("keymap.xml");
    const juce::KeyPress f9(juce::KeyPress::F9Key);
    {
        PluginCommandTarget target;
        PluginKeyMapStore store(*target.manager.getKeyMappings(), file);
        EXPECT_FALSE(file.exists());
        auto& mappings = *target.manager.getKeyMappings();
        mappings.removeKeyPress(PluginCommandTable::Play, 0);
        mappings.addKeyPress(PluginCommandTable::Play, f9);
        // The write is waited for with the message loop running. The test asks for at least one
        // write because two mapping changes were made and their number of writes is not fixed.
        TestWindow::PumpUntil([&] { return store.GetWriteCount() >= 1; });
        ASSERT_TRUE(file.existsAsFile());
        const juce::String text = file.loadFileAsString();
        EXPECT_TRUE(text.startsWith("<?xml"));
        EXPECT_TRUE(text.contains("\r\n"));
        // With the CRLF pairs taken out, a newline that remains would be a bare one.
        EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
        const auto xml = KeyMapFile::Parse(text);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getNumChildElements(), 2);  // one unmapped key, one mapped
        // No temporary file stays beside it.
        EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
    }
    // The block above has destroyed the first store, so these mappings can have F9 only from the
    // file.
    PluginCommandTarget later;
    PluginKeyMapStore store(*later.manager.getKeyMappings(), file);
    EXPECT_EQ(KeysOf(later.manager, PluginCommandTable::Play), juce::Array<juce::KeyPress>({f9}));
    // Stop was not changed and is not in the file, so its default key must survive the load.
    EXPECT_EQ(KeysOf(later.manager, PluginCommandTable::Stop).size(), 1);
    folder.getFile().deleteRecursively();
}

TEST(PluginKeyMapStore, ADamagedOrOversizedFileLeavesTheDefaults) {
    const juce::TemporaryFile folder;
    const juce::File file = folder.getFile().getChildFile("keymap.xml");
    folder.getFile().createDirectory();
    const juce::String valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KEYMAPPINGS basedOnDefaults=\"1\">"
                               "<UNMAPPING commandId=\"30\" description=\"Play\" key=\"spacebar\"/></KEYMAPPINGS>";
    // In order: an unclosed element, a wrong root, no XML, a bad command id, and valid XML padded
    // with spaces beyond the size limit. The last one fails by length alone.
    const juce::String cases[] = {
        "<KEYMAPPINGS basedOnDefaults=\"1\"><UNMAPPING commandId=\"30\" key=\"spacebar\">",
        "<OTHER/>",
        "\x01\x02 not xml",
        "<KEYMAPPINGS><MAPPING commandId=\"zz\" key=\"a\"/></KEYMAPPINGS>",
        valid + juce::String::repeatedString(" ", static_cast<int>(KeyMapFile::kMaxFileBytes)),
    };
    for (const juce::String& text : cases) {
        SCOPED_TRACE(text.substring(0, 40));
        ASSERT_TRUE(file.replaceWithText(text));
        PluginCommandTarget target;
        PluginKeyMapStore store(*target.manager.getKeyMappings(), file);
        EXPECT_EQ(KeysOf(target.manager, PluginCommandTable::Play),
                  juce::Array<juce::KeyPress>({juce::KeyPress(juce::KeyPress::spaceKey)}));
    }
    // The well-formed file itself is taken.
    ASSERT_TRUE(file.replaceWithText(valid));
    PluginCommandTarget target;
    PluginKeyMapStore store(*target.manager.getKeyMappings(), file);
    EXPECT_TRUE(KeysOf(target.manager, PluginCommandTable::Play).isEmpty());
    folder.getFile().deleteRecursively();
}

}  // namespace cantelo
