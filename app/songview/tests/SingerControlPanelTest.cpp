/*
 * Tests the narrow column that shows tempo, beat, tuning, quantization, edit tools and language.
 * ControlColumn builds a song with known marks, wires the panel to the score, the status and a
 * counting controller, and puts it in a test window; tests then move the play position or send
 * clicks and keys and read the displayed texts. Updates and popups may arrive through the message
 * loop, so tests pump before they check. Popups open outside the column and are searched for on
 * the desktop by type.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songview/SingerControlPanel.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/tests/SongEditorCommandTarget.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/preferences/LanguageSettingComponent.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Counts the reports of status changes and ignores requests for a play position, so a test can see
// whether a change reached the owner and how often.
class CountingController : public AbstractPanelController {
public:
    CountingController(juce::ApplicationCommandManager& commands, Singer& singer, PluginStatus& status)
        : AbstractPanelController(commands, singer, status) {}
    void PanelStatusChanged() override { ++statusChanges; }
    void PlayPositionRequested(double) override {}
    int statusChanges = 0;
};

// Searches depth first, the component itself before its children, and returns the first match that
// is really on screen: isShowing also asks whether the parents are visible. The pointer is
// borrowed and lasts only as long as the component.
template <typename Wanted>
Wanted* FindShowing(juce::Component& component) {
    if (auto* found = dynamic_cast<Wanted*>(&component); found != nullptr && found->isShowing()) return found;
    for (auto* child : component.getChildren())
        if (auto* found = FindShowing<Wanted>(*child)) return found;
    return nullptr;
}

// Popups are not children of the test window, so the search starts from each top-level component
// on the desktop. Null means that none is showing, which lets a test wait for one to open or check
// that it closed.
template <typename Wanted>
Wanted* FindOnDesktop() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = FindShowing<Wanted>(*desktop.getComponent(i))) return found;
    return nullptr;
}

// The column of a song track with tempo 120 at 0 and 90 at bar 5 (7680), 4/4 and
// 3/4 from bar 3 (3840), in a window of the test display.
struct ControlColumn {
    explicit ControlColumn(int height = 520, bool dark = true) : window(200, height + 20, dark) {
        Score& score = singer.GetScore();
        score.tempoTrack->Add(TempoTrack::MakeEvent(7680, 90.0), nullptr);
        score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840, 3, 4), nullptr);
        // The marks are added before notifications are switched on and before the panel listens,
        // so building the song causes no updates in it.
        score.SetChangeNotificationsEnabled(true);
        // Performing a command does nothing here; tests only look at which commands were asked
        // for.
        commands.onPerform = [this](juce::CommandID) {};
        pluginStatus.SetPosition(0.0);
        panel = std::make_unique<SingerControlPanel>(singer, pluginStatus, controller.GetControlPanelStatus(),
                                                     commands.manager, controller);
        score.addChangeListener(panel.get());
        controller.GetControlPanelStatus().addListener(panel.get());
        window.addAndMakeVisible(controller);
        controller.setBounds(0, 0, 200, height + 20);
        controller.addAndMakeVisible(*panel);
        // The column is 90 wide with a margin of 10 around it, which is why the window is 20
        // higher than the column.
        panel->setBounds(10, 10, 90, height);
        TestWindow::Pump();
    }
    // The listeners come off while the panel still exists, and the panel goes before the members
    // it was built from.
    ~ControlColumn() {
        controller.GetControlPanelStatus().removeListener(panel.get());
        singer.GetScore().removeChangeListener(panel.get());
        panel.reset();
    }
    // Refreshes the displays directly after the move, so that a test needn't wait for the panel to
    // notice the new position.
    void MoveTo(double seconds) {
        pluginStatus.SetPosition(seconds);
        panel->UpdateTempoAndBeat();
    }
    void DoubleClick(juce::Component& target) {
        for (int i = 0; i < 2; ++i) {
            window.MouseDown(target);
            window.MouseUp(target);
        }
        TestWindow::Pump();
    }
    // Types like a user would: a double-click opens the editor, selecting all makes the first key
    // replace the old text, and return commits it. Without an editor the ASSERT leaves only this
    // helper, and the calling test goes on.
    void TypeTempo(const juce::String& text) {
        DoubleClick(panel->GetTempoText());
        auto* editor = panel->GetTempoText().getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        editor->grabKeyboardFocus();
        editor->selectAll();
        for (const auto c : text) Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
        Key(juce::KeyPress(juce::KeyPress::returnKey));
    }
    // Keys enter through the window's peer and go to whichever component has the keyboard focus,
    // so the focus must be set beforehand.
    void Key(const juce::KeyPress& key) {
        window.getPeer()->handleKeyPress(key);
        TestWindow::Pump(10);
    }
    double TempoOfMark(int index) { return singer.GetScore().tempoTrack->GetEvent(index)[ScoreIds::Tempo]; }

    // The order of these members matters: the controller is built from the command manager, singer
    // and status, so they have to stand before it. The panel is made last, in the constructor's
    // body.
    Singer singer{0, nullptr, nullptr, nullptr, nullptr};
    PluginStatus pluginStatus;
    SongEditorCommandTarget commands;
    TestWindow window;
    CountingController controller{commands.manager, singer, pluginStatus};
    std::unique_ptr<SingerControlPanel> panel;
};

}  // namespace

// The heights sit at the switching points: 242 is the first tall layout, which adds margins of 5,
// and 281 is already roomy, with headings and sections of 46 instead of 33.
TEST(SingerControlPanel, LayoutAtWidth90) {
    struct Case {
        int height;
        bool tall;
        bool roomy;
        std::array<int, 4> controlTops;  // tempo, beat, tuning, quantize box
        int boxHeight;
        int languageTop;
    };
    const Case cases[] = {
        {241, false, false, {0, 33, 66, 102}, 99, 195},
        {242, true, false, {5, 38, 71, 107}, 99, 191},
        {281, true, true, {18, 64, 110, 159}, 138, 230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        ControlColumn column(c.height);
        auto& panel = *column.panel;
        EXPECT_EQ(panel.IsTall(), c.tall);
        EXPECT_EQ(panel.IsRoomy(), c.roomy);
        const std::array<juce::Component*, 4> controls{&panel.GetTempoText(), &panel.GetBeatText(),
                                                       &panel.GetTuningText(), &panel.GetQuantizeBox()};
        for (size_t i = 0; i < controls.size(); ++i) {
            // Compact controls follow each other at steps of 33, roomy ones at 46; the quantize
            // box sits a further 3 down in both, as in 3 * 33 + 3 = 102.
            EXPECT_EQ(controls[i]->getBounds(), juce::Rectangle<int>(4, c.controlTops[i], 82, 30)) << i;
            EXPECT_EQ(panel.GetHeading(static_cast<int>(i)).isVisible(), c.roomy) << i;
        }
        // The button is centred, (90 - 42) / 2 = 24, and stands at the bottom: 241 - 46 = 195, or
        // 242 - 46 - 5 = 191 with the margin.
        EXPECT_EQ(panel.GetLanguageButton().getBounds(), juce::Rectangle<int>(24, c.languageTop, 42, 46));
        // The box holds the first three sections, 3 * 33 = 99 or 3 * 46 = 138.
        EXPECT_EQ(c.roomy ? SingerControlPanel::kRoomyBoxHeight : SingerControlPanel::kCompactBoxHeight, c.boxHeight);
        // The sections end with the quantize section (35 high when compact, 46 when roomy).
        const int sectionsEnd = (c.tall ? 5 : 0) + (c.roomy ? 4 * 46 : 3 * 33 + 35);
        const int toolBarTop = sectionsEnd + (c.tall ? 5 : 0);
        EXPECT_EQ(panel.GetEditToolBar().getY(), toolBarTop);
        // The tool bar takes what is left between the sections and the language button. At 281 the
        // sections end at 5 + 184 = 189, so it runs from 194 to 225.
        EXPECT_EQ(panel.GetEditToolBar().getBottom(), c.languageTop - (c.tall ? 5 : 0));
    }
}

TEST(SingerControlPanel, TheDisplaysFollowThePlayPosition) {
    ControlColumn column;
    // At 120 BPM the 7680 ticks up to the second tempo mark last 4 seconds, so 9 seconds lies past
    // both added marks, while 1 second, tick 1920, lies before them.
    column.MoveTo(9.0);
    EXPECT_EQ(column.panel->GetTempoText().getText(), "90.00");
    EXPECT_EQ(column.panel->GetBeatText().getText(), "3/4");
    column.MoveTo(1.0);
    EXPECT_EQ(column.panel->GetTempoText().getText(), "120.00");
    EXPECT_EQ(column.panel->GetBeatText().getText(), "4/4");
}

// A typed tempo changes the mark that applies at the play position, here the second, and leaves
// the first at 120. It is stored with three decimals but shown with two. Text that is no number,
// or a value like 401 that isn't accepted, leaves the mark alone and puts the old tempo back on
// display.
TEST(SingerControlPanel, TypedTemposWriteTheMarkInForce) {
    struct Case {
        const char* typed;
        double stored;
        const char* shown;
    };
    for (const Case c : {Case{"150.1234", 150.123, "150.12"}, Case{"abc", 90.0, "90.00"}, Case{"401", 90.0, "90.00"}}) {
        SCOPED_TRACE(c.typed);
        ControlColumn column;
        int told = 0;
        column.panel->onTempoChanged = [&told](juce::ValueTree) { ++told; };
        column.MoveTo(9.0);
        column.TypeTempo(c.typed);
        EXPECT_EQ(column.TempoOfMark(1), c.stored);
        EXPECT_EQ(column.TempoOfMark(0), 120.0);
        TestWindow::Pump(60);
        EXPECT_EQ(column.panel->GetTempoText().getText(), c.shown);
        // The callback must fire once for a real change and stay silent for refused input.
        EXPECT_EQ(told, c.stored != 90.0 ? 1 : 0);
    }
}

TEST(SingerControlPanel, TheTempoIsTypedOnlyWhileStopped) {
    ControlColumn column;
    EXPECT_TRUE(column.panel->GetTempoText().isEditableOnDoubleClick());
    column.pluginStatus.StartEditorPlayback();
    // Starting playback alone isn't relied on to lock the text; the panel works out again here
    // whether it may be edited.
    column.panel->UpdateTempoEditable();
    EXPECT_FALSE(column.panel->GetTempoText().isEditableOnDoubleClick());
}

TEST(SingerControlPanel, TuningShowsTenthsOfAHertz) {
    ControlColumn column;
    EXPECT_EQ(column.panel->GetTuningText().getText(), "440.0 Hz");
    // The tuning is a natural logarithm of the ratio to 440 Hz, so the display has to compute 440
    // * exp(ln(442 / 440)) = 442.
    column.singer.ChangeTuningPitch(std::log(442.0 / 440.0));
    TestWindow::Pump(60);
    EXPECT_EQ(column.panel->GetTuningText().getText(), "442.0 Hz");
}

TEST(SingerControlPanel, DoubleClicksOpenTheBeatPopupAndTheTuningCommand) {
    ControlColumn column;
    column.MoveTo(9.0);
    column.DoubleClick(column.panel->GetBeatText());
    EXPECT_TRUE(TestWindow::PumpUntil([] { return FindOnDesktop<TimeSignaturePopupComponent>() != nullptr; }));
    // Closes the beat popup first, so that the next double-click reaches the tuning text with no
    // menu open.
    juce::PopupMenu::dismissAllActiveMenus();
    TestWindow::Pump(60);
    column.DoubleClick(column.panel->GetTuningText());
    EXPECT_TRUE(TestWindow::PumpUntil(
        [&] { return column.commands.performed.contains(SongEditorCommandIDs::ChangeTuningPitch); }));
}

TEST(SingerControlPanel, TheLanguageButtonOpensTheLanguagePopup) {
    ControlColumn column;
    column.window.Click(column.panel->GetLanguageButton());
    // An ASSERT, because the pointer fetched next is used without a further check.
    ASSERT_TRUE(TestWindow::PumpUntil([] { return FindOnDesktop<LanguageSettingComponent>() != nullptr; }));
    auto* popup = FindOnDesktop<LanguageSettingComponent>();
    EXPECT_EQ(popup->getWidth(), LanguageSettingComponent::kWidth);
    EXPECT_EQ(popup->getHeight(), LanguageSettingComponent::kHeight);
    EXPECT_TRUE(SaveScreenshot(column.window.Snapshot(), "control-column-language-popup"));
    column.panel.reset();
    TestWindow::Pump(60);
    EXPECT_EQ(FindOnDesktop<LanguageSettingComponent>(), nullptr);
}

TEST(SingerControlPanel, AQuantizeChangeIsReportedToTheOwner) {
    ControlColumn column;
    column.controller.GetControlPanelStatus().SetQuantize(3);
    // One change of the quantization must lead to one report, not to a second from another path.
    EXPECT_EQ(column.controller.statusChanges, 1);
}

TEST(SingerControlPanel, StoreAndRestore) {
    ControlColumn column;
    auto& status = column.controller.GetControlPanelStatus();
    juce::ValueTree parent("SongEditor");
    column.panel->StoreStatus(parent);
    // Storing again must not add a second child, or a later restore would have two to choose from.
    column.panel->StoreStatus(parent);
    ASSERT_EQ(parent.getNumChildren(), 1);
    const auto stored = parent.getChild(0);
    EXPECT_EQ(static_cast<int>(stored["Quantization"]), status.GetQuantize().id);
    EXPECT_EQ(static_cast<int>(stored["EditTool"]), status.editTool);

    struct Case {
        const char* property;
        juce::var value;
        int quantizeId;  // afterwards
        int editTool;
        bool recordNote;
    };
    const int startId = status.GetQuantize().id;
    // Each property is taken only in its own type: the text "3", the boolean true as a tool and
    // the integer 0 as a flag are all refused, and so is the quantization 11, although it is an
    // integer. Refused values leave the starting ones in place.
    const Case cases[] = {
        {"Quantization", juce::var("3"), startId, 2, true}, {"Quantization", juce::var(11), startId, 2, true},
        {"Quantization", juce::var(3), 3, 2, true},         {"EditTool", juce::var(7), startId, 7, true},
        {"EditTool", juce::var(true), startId, 2, true},    {"RecordNote", juce::var(false), startId, 2, false},
        {"RecordNote", juce::var(0), startId, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.property) + " " + c.value.toString());
        // A new column for each case keeps a restored value from carrying over into the next.
        ControlColumn fresh;
        auto& freshStatus = fresh.controller.GetControlPanelStatus();
        // A known starting tool, so that a refused value can be told from one that was taken over.
        freshStatus.editTool = 2;
        juce::ValueTree tree("SongEditor");
        juce::ValueTree child("ControlPanelStatus");
        child.setProperty(c.property, c.value, nullptr);
        tree.appendChild(child, nullptr);
        fresh.panel->RestoreStatus(tree);
        EXPECT_EQ(freshStatus.GetQuantize().id, c.quantizeId);
        EXPECT_EQ(freshStatus.editTool, c.editTool);
        EXPECT_EQ(freshStatus.recordNote, c.recordNote);
        // Tool 7 is accepted but belongs to none of the bar's buttons, so all of them have to be
        // off.
        if (c.editTool == 7)
            for (int tool = 0; tool < EditToolBar::kNumTools; ++tool)
                EXPECT_FALSE(fresh.panel->GetEditToolBar().GetButton(tool).getToggleState()) << tool;
    }
}

TEST(SingerControlPanel, Screenshots) {
    for (const bool dark : {true, false}) {
        // One height gives the roomy layout and the other the compact one, so each appears in both
        // colour schemes.
        for (const int height : {520, 241}) {
            ControlColumn column(height, dark);
            column.MoveTo(9.0);
            TestWindow::Pump();
            EXPECT_TRUE(SaveScreenshot(
                column.window.Snapshot().getClippedImage({0, 0, 110, height + 20}),
                juce::String("control-column-") + (height > 300 ? "roomy-" : "compact-") + (dark ? "dark" : "light")));
        }
    }
}

}  // namespace cantelo
