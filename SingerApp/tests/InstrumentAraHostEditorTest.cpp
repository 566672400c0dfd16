#include <gtest/gtest.h>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"
#include "SingerApp/tests/PluginEditorHostWindow.h"
#include "app/songview/MainPanelGeometry.h"
#include "app/marks/MarkStripLayout.h"
#include "app/plugincontent/ControlPanelLayout.h"
#include "app/plugincontent/PluginContentLayout.h"
#include "app/widgets/tests/Screenshots.h"

// The instrument's editor as an ARA host opens it for an instance bound with an editor
// view: the bundle's own window, clicked through the display.

namespace cantelo {

using namespace AraHosting;

namespace {

constexpr int kEditorWidth = 1024;
constexpr int kEditorHeight = 576;

PluginContentLayout::Result EditorContentLayout() {
    PluginContentLayout::Input input;
    input.width = kEditorWidth;
    input.height = kEditorHeight;
    input.statusBarHeight = PluginContentLayout::StatusBarHeight(kEditorHeight);
    return PluginContentLayout::Compute(input);
}

// The middle of a transport button (0 return to start, 1 stop, 2 play) of the editor.
juce::Point<int> TransportButton(int index) {
    const auto column = EditorContentLayout().controlPanel;
    const auto group =
        plugincontent::ControlPanelLayout::Compute(column.getWidth(), column.getHeight(), true).playControl;
    const int side = group.getWidth() / 3;
    return column.getPosition() + group.getPosition() + juce::Point<int>(index * side + side / 2, side / 2);
}

// The middle of the tempo lane's tempo-sync button, which the lane shows while the
// instance follows a musical context: at the lane's left end, the lane right under the ruler.
juce::Point<int> TempoSyncButton() {
    const auto main = EditorContentLayout().mainPanel;
    const auto marks = MainPanelLayout::Compute(main.getWidth(), main.getHeight(), 3).markPanel;
    return main.getPosition() + marks.getPosition() + juce::Point<int>(12, MarkStripLayout::kRulerHeight + 12);
}

bool StoredTempoSyncOf(BoundInstance& bound) {
    return static_cast<bool>(TreeOf(bound.State())["TempoSync"]);
}

}  // namespace

// Bound with an editor view, the window is that view: its transport buttons ask the
// host's transport, return to start for position 0 as well.
TEST(InstrumentEditorInAraHost, TheTransportButtonsOfTheBoundWindowAskTheHost) {
    AraDocument document({{0.0, 0.0}, {1.0, 2.0}});
    ASSERT_TRUE(document.IsValid());
    BoundInstance* bound = document.BindInstance(document.AddRegionSequence(), 480);
    ASSERT_NE(bound, nullptr);
    PluginEditorHostWindow window(*bound->instance);
    ASSERT_NE(window.editor, nullptr);
    ASSERT_EQ(window.editor->getWidth(), kEditorWidth);
    ASSERT_EQ(window.editor->getHeight(), kEditorHeight);
    window.PointerAway();
    EXPECT_TRUE(SaveScreenshot(window.Grab(), "ara_bound_instrument_editor"));

    document.Requests().Clear();
    for (const int button : {2, 1, 0}) window.ClickAt(TransportButton(button));
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return document.Requests().Transport().size() >= 3; }));
    EXPECT_EQ(document.Requests().Transport(), (std::vector<std::string>{"start", "stop", "position 0.00"}));
}

// Bound with an editor view to a document with a musical context, "Switch Tempo Sync" is
// enabled: the tempo lane's button switches tempo sync off and on again.
TEST(InstrumentEditorInAraHost, TheBoundWindowSwitchesTempoSync) {
    AraDocument document({{0.0, 0.0}, {1.0, 2.0}});
    ASSERT_TRUE(document.IsValid());
    BoundInstance* bound = document.BindInstance(document.AddRegionSequence(), 480);
    ASSERT_NE(bound, nullptr);
    PluginEditorHostWindow window(*bound->instance);
    ASSERT_NE(window.editor, nullptr);
    const bool before = StoredTempoSyncOf(*bound);
    EXPECT_TRUE(before);
    window.ClickAt(TempoSyncButton());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return StoredTempoSyncOf(*bound) != before; }));
    window.ClickAt(TempoSyncButton());
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return StoredTempoSyncOf(*bound) == before; }));
}

}  // namespace cantelo
