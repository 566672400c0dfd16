#include <gtest/gtest.h>

#include "app/common/DefaultSettings.h"
#include "app/songview/AdjustToolBar.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SingerControlPanel.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/pianoroll/LyricEditorComponent.h"

namespace cantelo {

namespace {

using Content = SingerPluginContent;

// The order in which storing leaves the editor's children in the tree, after children of other
// types. The storing test compares by index, so the order of the entries matters here.
const juce::Identifier kStatusOrder[] = {"SongEditor", "ControlPanelStatus", "AdjustToolBarStatus", "MainPanelStatus",
                                         "PanelControllerStatus"};

// Builds a state whose first child is an empty SongEditor tree, followed by the given children in
// their order. The children are attached, not copied, so a tree passed in belongs to the new state
// afterwards.
juce::ValueTree StoredState(std::initializer_list<juce::ValueTree> children) {
    juce::ValueTree state("StateInformation");
    state.appendChild(juce::ValueTree("SongEditor"), nullptr);
    for (const auto& child : children) state.appendChild(child, nullptr);
    return state;
}

}  // namespace

// Runs once with an invalid tree, as for a new track, and once with a stored size of 2000 by 1500.
// Both must open at 1024 by 576, which shows that the stored size is not used for opening.
TEST(SongEditorState, AnEditorOpensAtItsDefaultSizeWhateverWasStored) {
    juce::ValueTree editorSize("SongEditor");
    editorSize.setProperty("EditorWidth", 2000, nullptr);
    editorSize.setProperty("EditorHeight", 1500, nullptr);
    juce::ValueTree state("StateInformation");
    state.appendChild(editorSize, nullptr);
    for (const juce::ValueTree& tree : {juce::ValueTree(), state}) {
        SongEditorWindow window(MakeStandInSongTrack(tree));
        // The window stretches the editor to its own area right after opening, so the size noted
        // before that layout is compared, not the current bounds.
        EXPECT_EQ(window.openedSize, juce::Rectangle<int>(0, 0, 1024, 576)) << tree.isValid();
        EXPECT_TRUE(window.Processor().hasEditor());
        // Columns start off; the lanes as the defaults say.
        Content& content = window.Content();
        for (const int column : {Content::LyricButton, Content::GlobalParameterButton, Content::PropertyButton})
            EXPECT_FALSE(content.GetPanelButton(column).getToggleState()) << column;
        EXPECT_EQ(content.GetPanelButton(Content::TempoButton).getToggleState(),
                  DefaultSettings::GetInstance().GetBool(DefaultSettings::TempoPanel));
    }
}

// The factory is set by the window's constructor. Until then the processor reports no editor and
// creates none, which is why the first two checks come before the track is moved into the window.
TEST(SongEditorState, AProcessorHasAnEditorOnceItsCreatorGaveItTheFactory) {
    SongEditorTrack track = MakeStandInSongTrack();
    EXPECT_FALSE(track.processor->hasEditor());
    EXPECT_EQ(track.processor->createEditor(), nullptr);
    SongEditorWindow window(std::move(track));
    EXPECT_TRUE(window.Processor().hasEditor());
    EXPECT_EQ(window.Processor().getActiveEditor(), &window.Editor());
}

TEST(SongEditorState, StoringTwiceLeavesOneChildOfEachTypeAfterTheOthers) {
    // A stored tree that holds some types twice.
    juce::ValueTree state("StateInformation");
    state.appendChild(juce::ValueTree("Song"), nullptr);
    for (const auto& type : kStatusOrder) {
        state.appendChild(juce::ValueTree(type), nullptr);
        state.appendChild(juce::ValueTree(type), nullptr);
    }
    SongEditorWindow window(MakeStandInSongTrack(state));
    juce::ValueTree tree = window.Processor().GetStateTree();
    window.Editor().StoreGUIStatus(tree);
    window.Editor().StoreGUIStatus(tree);
    // The tree began with 11 children: one Song and two each of the five status types. Storing
    // must fold each pair into one, giving 1 + 5 = 6, and the second call must add nothing. The
    // indexed checks below depend on this count, so a mismatch ends the test.
    ASSERT_EQ(tree.getNumChildren(), 6);
    EXPECT_EQ(tree.getChild(0).getType().toString(), "Song");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tree.getChild(i + 1).getType(), kStatusOrder[i]) << i;
    EXPECT_EQ(static_cast<int>(tree.getChild(1)["EditorWidth"]), window.Editor().getWidth());
    // The processor stores the open editor's view with the track.
    window.Content().GetPanelButton(Content::PropertyButton).setToggleState(true, juce::sendNotificationSync);
    // StoreGUIStatus is not called between the toggle and getStateInformation. A true flag after
    // the round trip through bytes therefore shows that the processor collected the open editor's
    // status itself.
    juce::MemoryBlock bytes;
    window.Processor().getStateInformation(bytes);
    const juce::ValueTree saved = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    EXPECT_TRUE(static_cast<bool>(saved.getChildWithName("PanelControllerStatus")["PropertyPanel"]));
}

TEST(SongEditorState, StoredFlagsAreReadOnlyAsBooleansAndOlderTreesFromTheMainPanelStatus) {
    struct FlagCase {
        const char* what;
        juce::ValueTree state;
        bool lyricShown;
        bool tempoDefault;  // the tempo lane keeps its default
    };
    juce::ValueTree olderMain("MainPanelStatus");
    olderMain.setProperty("LyricPanel", true, nullptr);
    // Both values would convert to true if simply cast to bool. The reader must check the type
    // instead: the text leaves the tempo lane at its default and the number leaves the lyric
    // column hidden.
    juce::ValueTree textFlag("PanelControllerStatus");
    textFlag.setProperty("TempoPanel", "1", nullptr);
    textFlag.setProperty("LyricPanel", 1, nullptr);
    juce::ValueTree both("PanelControllerStatus");
    both.setProperty("LyricPanel", false, nullptr);
    // A ValueTree node can have only one parent, and the first case attaches olderMain to its
    // state. The third case needs the same flags in another state, so it gets a copy, made before
    // olderMain has a parent.
    juce::ValueTree mainWithLyrics = olderMain.createCopy();
    const FlagCase cases[] = {
        {"no PanelControllerStatus: the main panel's flags", StoredState({olderMain}), true, true},
        {"a text and a number are no booleans", StoredState({textFlag}), false, true},
        {"PanelControllerStatus wins over the main panel's", StoredState({mainWithLyrics, both}), false, true},
    };
    for (const auto& c : cases) {
        SongEditorWindow window(MakeStandInSongTrack(c.state));
        Content& content = window.Content();
        EXPECT_EQ(content.GetPanelButton(Content::LyricButton).getToggleState(), c.lyricShown) << c.what;
        EXPECT_EQ(content.GetLyricEditor().isVisible(), c.lyricShown) << c.what;
        if (c.tempoDefault)
            EXPECT_EQ(content.GetPanelButton(Content::TempoButton).getToggleState(),
                      DefaultSettings::GetInstance().GetBool(DefaultSettings::TempoPanel))
                << c.what;
    }
}

TEST(SongEditorState, ReopeningRestoresPanelsZoomScrollAndTool) {
    SongEditorWindow window(MakeStandInSongTrack());
    {
        Content& content = window.Content();
        content.GetPanelButton(Content::GlobalParameterButton).setToggleState(true, juce::sendNotificationSync);
        content.GetPanelButton(Content::KeyButton).setToggleState(false, juce::sendNotificationSync);
        content.GetControlPanelStatus().SetEditMode(ControlPanelStatus::Pitch);
        content.GetControlPanel().SetCurrentTool(ControlPanelStatus::Line);
        content.GetControlPanelStatus().editTool = ControlPanelStatus::Line;
        content.GetMainPanel().GetHorizontalZoom().setValue(7.0, juce::sendNotificationSync);
        content.GetMainPanel().ScrollBy(960.0, 0.0);
        window.Pump(30);
    }
    // Zoom and scroll position are read back after the panel has settled instead of being assumed
    // to equal the 7.0 and 960.0 asked for, so any limiting by the controls does not affect the
    // comparison.
    const double zoom = window.Content().GetMainPanel().GetHorizontalZoom().getValue();
    const double start = window.Content().GetMainPanel().GetHorizontalScrollBar().getCurrentRangeStart();
    // A start of zero would make the later comparison meaningless, since an editor that restored
    // nothing could match it as well.
    ASSERT_GT(start, 0.0);
    window.CloseEditor();
    window.OpenEditor();
    window.Pump(60);
    // Closing destroyed the earlier content, so the reference has to be fetched again from the new
    // editor.
    Content& content = window.Content();
    EXPECT_TRUE(content.GetPanelButton(Content::GlobalParameterButton).getToggleState());
    EXPECT_TRUE(content.GetGlobalParameterPanel().isVisible());
    EXPECT_FALSE(content.GetPanelButton(Content::KeyButton).getToggleState());
    EXPECT_FALSE(content.GetMainPanel().GetMarkPanel().GetLane(MarkStripLayout::Key).isVisible());
    EXPECT_EQ(content.GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Pitch);
    EXPECT_EQ(content.GetControlPanelStatus().editTool, ControlPanelStatus::Line);
    EXPECT_DOUBLE_EQ(content.GetMainPanel().GetHorizontalZoom().getValue(), zoom);
    EXPECT_DOUBLE_EQ(content.GetMainPanel().GetHorizontalScrollBar().getCurrentRangeStart(), start);
}

TEST(SongEditorState, AStateLoadedMessageReappliesTheShownPanels) {
    SongEditorWindow window(MakeStandInSongTrack());
    Content& content = window.Content();
    ASSERT_FALSE(content.GetPropertyPanel().isVisible());
    juce::ValueTree state = window.Processor().GetStateTree();
    // Storing first makes sure that the PanelControllerStatus child exists, as setting a property
    // on an invalid tree has no effect. ValueTree handles share their node, so the flag set next
    // needs no handing back to the processor before the command is sent.
    window.Editor().StoreGUIStatus(state);
    state.getChildWithName("PanelControllerStatus").setProperty("PropertyPanel", true, nullptr);
    window.Processor().SendCommand(ProcessorCommandIDs::StateLoaded);
    EXPECT_FALSE(content.GetPanelButton(Content::PropertyButton).getToggleState()) << "only on the message thread";
    window.Pump(30);
    EXPECT_TRUE(content.GetPanelButton(Content::PropertyButton).getToggleState());
    EXPECT_TRUE(content.GetPropertyPanel().isVisible());
    // Showing the property panel must also lay the content out again, not just flip visibility: a
    // content 1600 wide leaves the main panel 1600 - 100 - 270 = 1230.
    EXPECT_EQ(content.GetMainPanel().getWidth(), content.getWidth() - 100 - 270);
}

}  // namespace cantelo
