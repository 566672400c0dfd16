/*
 * Drives the vibrato row in a test window with simulated mouse events and checks which of its two
 * views is shown, what gets stored and which view the commands reach. RowOnTrack stores a mode in
 * the process-wide Config before it builds the row, and puts the old one back at the end. Events
 * and repaints need the message loop, so TestWindow::Pump runs before results are read. Edits are
 * checked through the track's wrapper: its frame values and the length of its undo list.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/curves/DetailedVibratoPanel.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoPanel.h"
#include "app/curves/tests/SongTrackPanelFixture.h"
#include "app/document/Clipboard.h"

namespace cantelo {

using namespace curvevalue;
using namespace SongTrackTesting;

namespace {
// A vibrato row over the stand-in engine's song, with the setting as given.
struct RowOnTrack : PanelsOnTrack {
    // The mode must be stored before the row is made, since the row picks its view from the
    // setting when it is built. The previous setting is read in the initialiser list, ahead of
    // that write.
    explicit RowOnTrack(int storedMode, int width = 1000) : before(Config::GetInstance().GetVibratoEditMode()) {
        Config::GetInstance().SetVibratoEditMode(storedMode);
        row = std::make_unique<VibratoPanel>(track.wrapper, track.wrapper, track.wrapper.GetScore(), true, 0.0,
                                             control, main, 2.9957, 8.77271977008);
        row->setBounds(20, 50, width, 120);
        window.addAndMakeVisible(*row);
        TestWindow::Pump();
    }
    // Config outlives the test, so without this the mode left by one test would carry over into
    // the next.
    ~RowOnTrack() { Config::GetInstance().SetVibratoEditMode(before); }
    // Sends a move, a press and a release at the button's centre, because a JUCE button fires on
    // release while the pointer is over it. The button's bounds are relative to the row, so the
    // centre can be sent to the row unchanged.
    void Click(int buttonMode) {
        auto& button = row->GetButton(buttonMode);
        const juce::Point<int> centre = button.getBounds().getCentre();
        Send(*row, centre, false);
        Send(*row, centre, true);
        Send(*row, centre, false);
        TestWindow::Pump();
    }
    int before;
    std::unique_ptr<VibratoPanel> row;
};
}  // namespace

TEST(VibratoRow, TheStoredModeChoosesTheViewAndEachClickStoresIt) {
    {
        // The inner scope ends this row, and restores the setting, before the second one stores
        // its own mode.
        RowOnTrack t(1);
        EXPECT_TRUE(t.row->GetDetailedView().isVisible());
        EXPECT_FALSE(t.row->GetSimplifiedView().isVisible());
        EXPECT_TRUE(t.row->GetButton(VibratoPanel::Detailed).getToggleState());
        EXPECT_FALSE(t.row->GetButton(VibratoPanel::Simplified).getToggleState());
    }
    // A stored number that is not a known mode, here 5, falls back to the simplified view.
    RowOnTrack t(5);
    EXPECT_EQ(t.row->GetMode(), VibratoPanel::Simplified);
    EXPECT_TRUE(t.row->GetSimplifiedView().isVisible());
    EXPECT_FALSE(t.row->GetDetailedView().isVisible());
    t.Click(VibratoPanel::Detailed);
    EXPECT_TRUE(t.row->GetDetailedView().isVisible());
    EXPECT_FALSE(t.row->GetSimplifiedView().isVisible());
    EXPECT_EQ(Config::GetInstance().GetVibratoEditMode(), 1);
    // Written on every click, also when the mode stays.
    Config::GetInstance().SetVibratoEditMode(7);
    // No click writes 7, so finding 1 afterwards proves that this click stored the mode although
    // Detailed was already showing.
    t.Click(VibratoPanel::Detailed);
    EXPECT_EQ(Config::GetInstance().GetVibratoEditMode(), 1);
    t.Click(VibratoPanel::Simplified);
    EXPECT_EQ(Config::GetInstance().GetVibratoEditMode(), 0);
    EXPECT_TRUE(t.row->GetSimplifiedView().isVisible());
    EXPECT_EQ(t.row->getTitle(), "Vibrato Panel");
}

// The buttons are placed from the right edge with a 3 pixel margin. At width 1000 Detailed starts
// at 1000 - 3 - 70 = 927 and Simplified 70 further left. At 146 both just fit. At 100 Detailed
// starts at 27, and Simplified is held at x 3 and shrinks to the 24 pixels that remain.
TEST(VibratoRow, ButtonsSitInTheTopRightCornerAndHideWhileDisabled) {
    struct Case {
        int width;
        juce::Rectangle<int> simplified, detailed;
    } const cases[] = {{1000, {857, 3, 70, 25}, {927, 3, 70, 25}}, {100, {3, 3, 24, 25}, {27, 3, 70, 25}},
                       {146, {3, 3, 70, 25}, {73, 3, 70, 25}}};
    for (const auto& c : cases) {
        RowOnTrack t(0, c.width);
        EXPECT_EQ(t.row->GetButton(VibratoPanel::Simplified).getBounds(), c.simplified) << c.width;
        EXPECT_EQ(t.row->GetButton(VibratoPanel::Detailed).getBounds(), c.detailed) << c.width;
        // The view takes the whole row, and the buttons lie over it instead of taking space from
        // it.
        EXPECT_EQ(t.row->GetDetailedView().getBounds(), t.row->getLocalBounds());
    }
    RowOnTrack t(0);
    t.row->setEnabled(false);
    EXPECT_FALSE(t.row->GetButton(VibratoPanel::Simplified).isVisible());
    EXPECT_FALSE(t.row->GetButton(VibratoPanel::Detailed).isVisible());
    t.row->setEnabled(true);
    EXPECT_TRUE(t.row->GetButton(VibratoPanel::Detailed).isVisible());
}

TEST(VibratoRow, ClipboardCommandsActOnTheVisibleViewOnly) {
    RowOnTrack t(1);
    ASSERT_TRUE(t.track.wrapper.ChangeVibrato(9, std::vector<double>(20, 120.0), 10, 10,
                                              std::vector<double>(20, 6.5), 10));
    t.row->SelectAll();
    EXPECT_EQ(t.row->GetDetailedView().GetOwnRange().first, 0);
    Clipboard clipboard;
    t.row->Copy(clipboard);
    EXPECT_TRUE(clipboard.IsClippedSource(DetailedVibratoPanel::kClipboardKind));
    t.row->Delete();
    // Frame 15 is among the twenty edited from frame 10, so the delete must have cleared its
    // amplitude edit.
    EXPECT_EQ(t.track.wrapper.GetFrameParameterAt(9, false, 15), NoEditValue);
    // The simplified view has nothing selected: its commands change nothing.
    t.Click(VibratoPanel::Simplified);
    // Counting undo steps catches an edit by either view, including one that would leave the
    // values as they were. The clipboard still holds the detailed view's data, so the paste has
    // something it must turn down.
    const int steps = t.track.wrapper.GetUndoManager().getUndoDescriptions().size();
    Clipboard untouched;
    t.row->Copy(untouched);
    EXPECT_FALSE(untouched.IsClippedSource(SimplifiedVibratoPanel::kClipboardKind));
    t.row->Paste(clipboard, 0.1);
    t.row->Delete();
    EXPECT_EQ(t.track.wrapper.GetUndoManager().getUndoDescriptions().size(), steps);
}

// The counter runs on over both modes, so mode + 1 means exactly one call for each press: 1 after
// the simplified view, 2 after the detailed one.
TEST(VibratoRow, APressOnAViewReachesTheRowsListeners) {
    struct Counter : juce::ChangeListener {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;
    for (const int mode : {0, 1}) {
        RowOnTrack t(mode);
        t.row->addChangeListener(&counter);
        t.control.editTool = ControlPanelStatus::Selection;
        // At x 400 the press is clear of the buttons, which start at x 857 in a row 1000 wide, and
        // so it lands on the view.
        t.Send(*t.row, {400, 40}, true);
        t.Send(*t.row, {400, 40}, false);
        // Change messages may be delivered later by the message loop, so the pump has to come
        // before the listener is removed.
        TestWindow::Pump();
        t.row->removeChangeListener(&counter);
        EXPECT_EQ(counter.calls, mode + 1) << mode;
    }
}

TEST(VibratoRow, ButtonTextsAndTooltipsFollowTheDisplayLanguage) {
    RowOnTrack t(0);
    auto& simplified = t.row->GetButton(VibratoPanel::Simplified);
    auto& detailed = t.row->GetButton(VibratoPanel::Detailed);
    EXPECT_EQ(simplified.getButtonText(), "Simplified");
    EXPECT_EQ(detailed.getTooltip(), "Switch to Detailed Edit View");
    // JUCE takes ownership of the mappings object, so the test does not delete it.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(
        juce::String::fromUTF8("\"Simplified\" = \"Simple\"\n\"Detailed\" = \"Détaillée\"\n"
                               "\"Switch to Detailed Edit View\" = \"Passer à la vue détaillée\"\n"),
        false));
    // New mappings do not touch texts already set on the buttons. This call is what makes the row
    // fetch them again.
    t.row->sendLookAndFeelChange();
    EXPECT_EQ(simplified.getButtonText(), "Simple");
    EXPECT_EQ(detailed.getButtonText(), juce::String::fromUTF8("Détaillée"));
    EXPECT_EQ(detailed.getTooltip(), juce::String::fromUTF8("Passer à la vue détaillée"));
    EXPECT_EQ(detailed.getTitle(), juce::String::fromUTF8("Passer à la vue détaillée"));
    // The mappings are global to the process. Clearing them brings the English texts back here and
    // keeps later tests from seeing the French ones.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    t.row->sendLookAndFeelChange();
    EXPECT_EQ(detailed.getButtonText(), "Detailed");
}

}  // namespace cantelo
