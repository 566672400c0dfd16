/*
 * Drives a real editor window in this process and reads back what its key handling did. One test
 * edits Play's key through the window's command manager, pumps messages until the mapping file
 * appears, checks its text, and then opens later windows against that file, first intact and then
 * cut short. The windows in that test share the one file, so its blocks depend on their order. The
 * other test binds a window to a region sequence and sends the same key press twice, with a dialog
 * shown and after it is closed.
 */
#include <gtest/gtest.h>

#include "SingerApp/VocalBridgeARA/tests/AraEditorHost.h"
#include "app/common/Config.h"
#include "app/common/KeyMapFile.h"
#include "app/songview/MainPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/editorstate/SongEditorCommandIDs.h"

// The window's key mappings kept in the plug-in settings folder: a mapping changed in
// one window, and the next window of the process; and a shown dialog taking the keys.

namespace cantelo {

using namespace AraHosting;

namespace {

const juce::File& StoredKeyMap() {
    // Resolved on the first call rather than during static initialisation, so Config is not
    // touched before a test runs.
    static const juce::File file = Config::GetInstance().GetPluginSettingsDirectory().getChildFile("keymap.xml");
    return file;
}

juce::Array<juce::KeyPress> PlayKeys(VocalBridgeARAAudioProcessorEditor& editor) {
    return editor.GetCommandManager().getKeyMappings()->getKeyPressesAssignedToCommand(PluginCommandTable::Play);
}

}  // namespace

TEST(AraEditorKeyMap, AChangedMappingIsStoredAsDifferencesAndTheNextWindowStartsWithIt) {
    // A file left by an earlier run would give the first window its mappings and defeat the check
    // that nothing is stored before a change.
    StoredKeyMap().deleteFile();
    VocalBridgeARAAudioProcessor processor;
    const juce::KeyPress f9(juce::KeyPress::F9Key);
    {
        EditorWindow window(processor, 720, 430);
        juce::KeyPressMappingSet& mappings = *window.editor->GetCommandManager().getKeyMappings();
        EXPECT_FALSE(StoredKeyMap().exists());
        mappings.removeKeyPress(PluginCommandTable::Play, 0);
        mappings.addKeyPress(PluginCommandTable::Play, f9);
        ASSERT_TRUE(TestWindow::PumpUntil([] { return StoredKeyMap().existsAsFile(); }));
        // The file's existence does not show that both edits are in it, so a pending write gets a
        // little longer before the text is read.
        TestWindow::Pump(60);
        const juce::String text = StoredKeyMap().loadFileAsString();
        EXPECT_TRUE(text.startsWith("<?xml"));
        EXPECT_TRUE(text.contains("\r\n"));
        // With every CRLF pair removed, a remaining line feed would be a bare one, so this proves
        // that no line ends in LF alone.
        EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
        const auto xml = KeyMapFile::Parse(text);
        ASSERT_NE(xml, nullptr);
        EXPECT_TRUE(xml->hasTagName("KEYMAPPINGS"));
        EXPECT_EQ(xml->getNumChildElements(), 2);  // Space taken from Play, F9 given to it
    }
    {
        EditorWindow window(processor, 720, 430);
        // Comparing the whole array also requires that Space is gone, not just that F9 was added.
        EXPECT_EQ(PlayKeys(*window.editor), juce::Array<juce::KeyPress>({f9}));
    }
    // A damaged file leaves the defaults.
    ASSERT_TRUE(StoredKeyMap().replaceWithText("<KEYMAPPINGS basedOnDefaults=\"1\"><MAPPING commandId=\"30\""));
    {
        EditorWindow window(processor, 720, 430);
        EXPECT_EQ(PlayKeys(*window.editor), juce::Array<juce::KeyPress>({juce::KeyPress(juce::KeyPress::spaceKey)}));
    }
    StoredKeyMap().deleteFile();
}

namespace {

class AraEditorKeys : public ::testing::Test, protected AraEditorHost {};

}  // namespace

TEST_F(AraEditorKeys, AShownDialogTakesTheKeysInsteadOfTheirCommands) {
    ASSERT_TRUE(song.loaded);
    VocalBridgeARAAudioProcessor* processor = Bind(document.AddRegionSequence());
    ASSERT_NE(SequenceOf(processor), nullptr);
    EditorWindow window(*processor, 1024, 576);
    Select(*processor, {SequenceOf(processor)});
    PluginContent* content = window.editor->GetContent();
    ASSERT_NE(content, nullptr);
    ControlPanelStatus& panel = content->GetControlPanelStatus();
    // If the mode were Volume already, neither key press below could show whether its command ran.
    ASSERT_NE(panel.GetEditMode(), ControlPanelStatus::Volume);

    window.editor->GetCommandManager().invokeDirectly(SongEditorCommandIDs::ChangeTuningPitch, false);
    TestWindow::Pump(30);
    ASSERT_TRUE(content->GetDialogPanel().isVisible());
    // Sent through the window's peer so that it takes the route of a typed key, which
    // invokeDirectly would bypass.
    window.getPeer()->handleKeyPress(juce::KeyPress('3'));  // "Edit Volume"
    TestWindow::Pump(30);
    EXPECT_NE(panel.GetEditMode(), ControlPanelStatus::Volume);

    content->CloseDialogPanel();
    content->GetMainPanel().GetNoteArea().grabKeyboardFocus();
    // The same key now has to work, which shows that the dialog held it back before and not a
    // missing mapping.
    window.getPeer()->handleKeyPress(juce::KeyPress('3'));
    TestWindow::Pump(30);
    EXPECT_EQ(panel.GetEditMode(), ControlPanelStatus::Volume);
}

}  // namespace cantelo
