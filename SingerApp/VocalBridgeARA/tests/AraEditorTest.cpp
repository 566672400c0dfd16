/*
 * Checks what the editor window shows and does, first without an ARA binding and then as the
 * host's selection binds it to region sequences. Selecting decides which sequence the editor
 * holds, and the content, edit mode, tool and panel buttons are then compared with what was left
 * on that sequence earlier. A listener on the processor counts the notifications that reach the
 * host, which separates restoring a state from changing one. Pixel samples, saved screenshots, key
 * presses sent to the peer and the host document's request log cover the rest.
 */
#include <gtest/gtest.h>

#include "SingerApp/VocalBridgeARA/tests/AraEditorHost.h"
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeARAAudioProcessorEditor.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/common/Config.h"
#include "app/songview/MainPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

// The plug-in's window in this process: outside an ARA host, and bound through an editor
// view of the tests' host document to the region sequence the view's selection names.

namespace cantelo {

using namespace AraHosting;

namespace {

// Counts only general change notifications. Parameter changes are ignored, so they cannot satisfy
// or upset the checks on the count.
struct HostDisplayCounter : juce::AudioProcessorListener {
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }
    int changes = 0;
};

class AraEditor : public ::testing::Test, protected AraEditorHost {};

bool IsBackground(const juce::Image& image, int x, int y, juce::Colour background) {
    // Compares the exact ARGB value, so the sampled points must lie clear of antialiased edges.
    return image.getPixelAt(x, y).getARGB() == background.getARGB();
}

// What the test display shows of the window.
juce::Image ShownPicture(TestWindow& window) {
    const juce::Image shown = window.GrabFromDisplay();
    EXPECT_TRUE(shown.isValid()) << "the test display could not be read";
    // The failed expectation is not fatal, so a snapshot stands in and the caller's pixel checks
    // and screenshot still have an image to work on.
    return shown.isValid() ? shown : window.Snapshot();
}

}  // namespace

TEST(AraEditorUnbound, ShowsTheLogoAndTheMessageOnly) {
    VocalBridgeARAAudioProcessor processor;
    for (const bool dark : {true, false}) {
        EditorWindow window(processor, 720, 430, dark);
        VocalBridgeARAAudioProcessorEditor& editor = *window.editor;
        EXPECT_EQ(editor.GetContent(), nullptr);
        EXPECT_EQ(editor.GetBoundRegionSequence(), nullptr);
        EXPECT_EQ(editor.getWidth(), 720);
        EXPECT_EQ(editor.getHeight(), 430);
        const juce::Image shot = window.Snapshot();
        // Looked up from each window, so the dark and the light pass compare against their own
        // colour.
        const juce::Colour background = editor.findColour(LookAndFeel_NW::Background);
        // The logo fills (107, 107, 506, 216) scaled to 216 square in its middle.
        EXPECT_FALSE(IsBackground(shot, 252 + 108, 107 + 108, background));
        // The area is 506 wide and the logo 216, leaving 145 on each side: its left edge is at 107
        // + 145 = 252 and its right edge at 468. The samples lie 10 outside those edges, and the
        // last one 7 above the top.
        EXPECT_TRUE(IsBackground(shot, 252 - 10, 107 + 108, background));
        EXPECT_TRUE(IsBackground(shot, 252 + 216 + 10, 107 + 108, background));
        EXPECT_TRUE(IsBackground(shot, 360, 100, background));
        // Commands can still be looked up, with their plain entries.
        juce::ApplicationCommandInfo info(PluginCommandTable::Play);
        editor.getCommandInfo(PluginCommandTable::Play, info);
        EXPECT_EQ(info.shortName, "Play");
        EXPECT_EQ(info.defaultKeypresses[0], juce::KeyPress(juce::KeyPress::spaceKey));
        // The same points are read again from the display, since a snapshot alone would not show
        // that the window reached the screen.
        const juce::Image shown = ShownPicture(window);
        EXPECT_FALSE(IsBackground(shown, 252 + 108, 107 + 108, background));
        EXPECT_TRUE(IsBackground(shown, 252 - 10, 107 + 108, background));
        EXPECT_TRUE(SaveScreenshot(shown, dark ? "ara_editor_unbound_720x430" : "ara_editor_unbound_light"));
    }
}

TEST_F(AraEditor, BindsTheFirstSelectedRegionsSequenceAndKeepsEachSequencesPanels) {
    ASSERT_TRUE(song.loaded);
    VocalBridgeARAAudioProcessor* first = Bind(document.AddRegionSequence());
    VocalBridgeARAAudioProcessor* second = Bind(document.AddRegionSequence());
    ASSERT_NE(SequenceOf(first), nullptr);
    ASSERT_NE(SequenceOf(second), nullptr);
    VocalBridgeAraRegionSequence* a = SequenceOf(first);
    VocalBridgeAraRegionSequence* b = SequenceOf(second);
    ASSERT_NE(first->getEditorView(), nullptr);

    EditorWindow window(*first, 1024, 576);
    VocalBridgeARAAudioProcessorEditor& editor = *window.editor;
    EXPECT_EQ(editor.GetContent(), nullptr);  // nothing selected yet

    HostDisplayCounter display;
    // Added before the first selection, so a notification sent while binding would be counted. The
    // processor outlives the counter, which is why it is removed at the end of the test.
    first->addListener(&display);
    // Names b first although the window belongs to the processor bound to a, so the selection's
    // order must decide and not the editor's own processor.
    Select(*first, {b, a});
    ASSERT_EQ(editor.GetBoundRegionSequence(), b);
    ASSERT_NE(editor.GetContent(), nullptr);
    EXPECT_EQ(editor.GetContent()->getBounds(), editor.getLocalBounds());
    EXPECT_EQ(display.changes, 0);  // restoring tells the host nothing
    // The mode and the tool are marks left on b, looked for again once a has been bound in
    // between.
    editor.GetContent()->GetControlPanelStatus().SetEditMode(ControlPanelStatus::Pitch);
    editor.GetCommandManager().invokeDirectly(SongEditorCommandIDs::EraserTool, false);
    TestWindow::Pump(20);
    EXPECT_GE(display.changes, 1);  // a GUI-status change reaches the host
    // b's panels: the global parameters and the tempo lane switched over.
    const bool globalShown = editor.GetContent()->GetPanelButton(PluginContent::GlobalParameterButton).getToggleState();
    const bool tempoShown = editor.GetContent()->GetPanelButton(PluginContent::TempoButton).getToggleState();
    editor.GetCommandManager().invokeDirectly(SongEditorCommandIDs::ShowHideGlobalParameterPanel, false);
    editor.GetCommandManager().invokeDirectly(SongEditorCommandIDs::ShowHideTempoPanel, false);
    TestWindow::Pump(20);
    ASSERT_EQ(editor.GetContent()->GetPanelButton(PluginContent::GlobalParameterButton).getToggleState(), !globalShown);

    Select(*first, {a});
    ASSERT_EQ(editor.GetBoundRegionSequence(), a);
    // Had the panel states belonged to the window instead of the sequence, b's switched buttons
    // would show here.
    EXPECT_EQ(editor.GetContent()->GetPanelButton(PluginContent::GlobalParameterButton).getToggleState(), globalShown);
    EXPECT_EQ(editor.GetContent()->GetPanelButton(PluginContent::TempoButton).getToggleState(), tempoShown);
    // Cleared so that the count below can come only from the edit made while a is bound.
    display.changes = 0;
    editor.GetCommandManager().invokeDirectly(SongEditorCommandIDs::EditTiming, false);
    TestWindow::Pump(20);
    EXPECT_GE(display.changes, 1);
    // Counted rather than comparing content pointers, since a new object could be given the old
    // one's address.
    const int creations = editor.GetContentCreations();
    Select(*first, {a});  // the bound sequence again: nothing made anew
    EXPECT_EQ(editor.GetContentCreations(), creations);

    display.changes = 0;
    Select(*first, {b});
    ASSERT_EQ(editor.GetBoundRegionSequence(), b);
    // b differs from a in mode, tool and panels, so its state really is put back here, and still
    // without telling the host.
    EXPECT_EQ(display.changes, 0);
    EXPECT_EQ(editor.GetContent()->GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Pitch);
    EXPECT_EQ(editor.GetContent()->GetControlPanelStatus().editTool, ControlPanelStatus::Eraser);
    EXPECT_EQ(editor.GetContent()->GetPanelButton(PluginContent::GlobalParameterButton).getToggleState(), !globalShown);
    EXPECT_EQ(editor.GetContent()->GetPanelButton(PluginContent::TempoButton).getToggleState(), !tempoShown);
    Select(*first, {a});
    // Timing was set on a before b came back, so the keeping works in both directions.
    EXPECT_EQ(editor.GetContent()->GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Timing);

    // A selection of sequences only binds the first of them; an empty one unbinds.
    Select(*first, {}, {b, a});
    EXPECT_EQ(editor.GetBoundRegionSequence(), b);
    Select(*first, {});
    EXPECT_EQ(editor.GetBoundRegionSequence(), nullptr);
    EXPECT_EQ(editor.GetContent(), nullptr);

    // The bound sequence going leaves the editor empty.
    Select(*first, {a});
    ASSERT_NE(editor.GetContent(), nullptr);
    // Calls the notification directly. The sequence object itself stays alive, so this tests the
    // editor's answer to the call and not a real removal.
    editor.willDestroyRegionSequence(a);
    EXPECT_EQ(editor.GetContent(), nullptr);
    EXPECT_EQ(editor.GetBoundRegionSequence(), nullptr);
    first->removeListener(&display);
}

TEST_F(AraEditor, TransportKeysNeedShiftAndScreenshotsInBothModesAndJapanese) {
    ASSERT_TRUE(song.loaded);
    VocalBridgeARAAudioProcessor* first = Bind(document.AddRegionSequence());
    ASSERT_NE(SequenceOf(first), nullptr);
    struct Look {
        int colorMode;
        const char* language;
        const char* name;
    };
    for (const Look look : {Look{0, "en_US", "ara_editor_dark"}, Look{1, "en_US", "ara_editor_light"},
                            Look{0, "ja_JP", "ara_editor_japanese"}}) {
        // Mode and language are set before the window is made, so that it is built with both in
        // place.
        Config::GetInstance().SetColorMode(look.colorMode);
        Config::GetInstance().SetDisplayLanguage(look.language);
        EditorWindow window(*first, 1024, 576, look.colorMode == 0);
        Select(*first, {SequenceOf(first)});
        ASSERT_NE(window.editor->GetContent(), nullptr);
        TestWindow::Pump(200);
        // Two truths are compared: in English the text must come back unchanged, and in Japanese
        // it must differ. A translation table that failed to load would fail the Japanese pass.
        EXPECT_EQ(TRANS("Cancel") == "Cancel", juce::String(look.language) == "en_US");
        // The tuning dialog shows the table's texts.
        if (juce::String(look.language) == "ja_JP") {
            window.editor->GetCommandManager().invokeDirectly(SongEditorCommandIDs::ChangeTuningPitch, false);
            TestWindow::Pump(100);
        }
        EXPECT_TRUE(SaveScreenshot(ShownPicture(window), look.name));
    }
    // Config outlives this test, so the dark mode and English are set again for the window below
    // and for later tests.
    Config::GetInstance().SetColorMode(0);
    Config::GetInstance().SetDisplayLanguage("en_US");

    EditorWindow window(*first, 1024, 576);
    Select(*first, {SequenceOf(first)});
    VocalBridgeARAAudioProcessorEditor& editor = *window.editor;
    juce::ApplicationCommandInfo play(PluginCommandTable::Play);
    editor.getCommandInfo(PluginCommandTable::Play, play);
    // Bound, Play defaults to Shift+Space, where the unbound window offers Space alone.
    EXPECT_EQ(play.defaultKeypresses[0], juce::KeyPress(' ', juce::ModifierKeys::shiftModifier, 0));
    PluginStatus& status = SequenceOf(first)->GetPluginStatus();
    // The key presses go to the focused component, so focus is put inside the content first.
    editor.GetContent()->GetMainPanel().GetNoteArea().grabKeyboardFocus();
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey));
    TestWindow::Pump(30);
    // Plain Space is tried first, while stopped, so that a start can only come from the press with
    // Shift.
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0));
    TestWindow::Pump(30);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    // Stopped again so that the button check below begins from kStopped and can tell the host's
    // transport from the editor's playback.
    editor.StopPlayback();
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);

    // Bound to the host, the transport buttons name their command alone and ask the host's
    // transport, which the editor's own playback does not follow.
    PlayControlPanel& transport = editor.GetContent()->GetControlPanel().GetPlayControlPanel();
    EXPECT_EQ(transport.GetPlayButton().getTooltip(), "Play");
    EXPECT_EQ(transport.GetStopButton().getTooltip(), "Stop");
    EXPECT_EQ(transport.GetToStartButton().getTooltip(), "Return to Zero");
    // Drops requests recorded so far, so the list compared below holds just what the click caused:
    // one "start" and nothing else.
    document.Requests().Clear();
    window.Click(transport.GetPlayButton());
    TestWindow::Pump(30);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);
    EXPECT_EQ(document.Requests().Transport(), std::vector<std::string>{"start"});
}

}  // namespace cantelo
