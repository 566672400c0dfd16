/*
 * These tests drive a mark strip with simulated mouse and key input and save pictures of it, once
 * in dark and once in light mode. Each pass builds its own fixture; two of the tests first add
 * extra marks, then select and drag marks or double-click one to open its popup. Popups open in
 * menu windows outside the strip, so the helpers search the desktop for them and the tests pump
 * messages until they appear. A drag or menu is ended before its fixture goes.
 */
#include <gtest/gtest.h>

#include "app/marks/KeySignaturePopupComponent.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/marks/TempoPopupComponent.h"
#include "app/marks/tests/MarkStripFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Searches depth first, the component itself before its children, and accepts only a popup that is
// showing, so one that exists but is hidden gives null.
template <typename Popup>
Popup* FindShownPopup(juce::Component& component) {
    if (auto* popup = dynamic_cast<Popup*>(&component); popup != nullptr && popup->isShowing()) return popup;
    for (auto* child : component.getChildren())
        if (auto* found = FindShownPopup<Popup>(*child)) return found;
    return nullptr;
}

// A menu is a desktop window of its own, not a child of the strip's window, so each top-level
// component is searched. The result is the whole menu window, which is what gets photographed;
// null means that no such popup is showing, which is also how a closed menu is recognised.
template <typename Popup>
juce::Component* MenuWindowWith() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (FindShownPopup<Popup>(*desktop.getComponent(i)) != nullptr) return desktop.getComponent(i);
    return nullptr;
}

const char* ModeName(bool dark) {
    return dark ? "dark" : "light";
}

// A song with marks in every lane and more tempo changes.
void AddShowcaseMarks(MarkStripFixture& strip) {
    Score& score = strip.GetScore();
    score.tempoTrack->Add(TempoTrack::MakeEvent(11520, 132.5), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(19200, 88.0), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(21120, 1, -3), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(9600, 3), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(16320, 9), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(24960, 6, 8), nullptr);
    MarkStripFixture::Settle();
}

}  // namespace

TEST(StripScreenshots, AllLanesWithASelectionAndADragGhost) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(ModeName(dark));
        MarkStripFixture strip(dark);
        AddShowcaseMarks(strip);
        SubMusicalSymbolPanel& dynamics = strip.Lane(MarkStripLayout::Dynamics);
        strip.Click(dynamics, strip.OnMark(MarkStripLayout::Dynamics, 1));
        // The shift-click extends the selection from mark 1 to mark 2. It is checked before the
        // drag, so that a wrong picture can't be blamed on the drag when the selection had already
        // failed.
        strip.Click(dynamics, strip.OnMark(MarkStripLayout::Dynamics, 2), juce::ModifierKeys::shiftModifier);
        MarkStripFixture::Settle();
        ASSERT_EQ(strip.Selected(MarkStripLayout::Dynamics), (std::vector<int>{1, 2}));
        const juce::Point<int> from = strip.OnMark(MarkStripLayout::Dynamics, 2);
        strip.Pause();
        strip.Press(dynamics, from);
        // The pointer goes 8 pixels first and then the whole way, the distance of 1920 ticks. The
        // picture must be taken before the release, while IsDragging still holds.
        strip.Drag(dynamics, from.translated(8, 0));
        strip.Drag(dynamics, from.translated(strip.LaneX(1920), 0));
        ASSERT_TRUE(dynamics.IsDragging());
        TestWindow::Pump();
        const juce::Image shot = strip.panel->createComponentSnapshot(strip.panel->getLocalBounds(), true, 1.0f);
        SaveScreenshot(shot, juce::String("strip_") + ModeName(dark));
        // The ghost of the dragged mark is the mark colour at half opacity over the lane.
        const auto& box = dynamics.GetEntries()[2].box;
        // The box counts x from the lane's left edge, so 78 is added to reach the panel's picture:
        // a box at 100 is sampled at column 198. Both samples share that column and differ only in
        // height, 12 pixels down the lane against 1.
        const juce::Colour ghost = shot.getPixelAt(78 + static_cast<int>(box.getX()) + 20, dynamics.getY() + 12);
        const juce::Colour lane = shot.getPixelAt(78 + static_cast<int>(box.getX()) + 20, dynamics.getY() + 1);
        EXPECT_NE(ghost, lane);
        // The title column names the lanes; the ruler's own cell stays empty.
        EXPECT_EQ(shot.getPixelAt(40, 12), strip.window.look.findColour(LookAndFeel_NW::Background));
        // Releases where the last drag step ended, so no drag is left open when the fixture is
        // destroyed at the end of the pass.
        strip.Release(dynamics, from.translated(strip.LaneX(1920), 0));
        MarkStripFixture::Settle();
    }
}

TEST(StripScreenshots, TheKeyWheelOverTheStrip) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(ModeName(dark));
        MarkStripFixture strip(dark);
        AddShowcaseMarks(strip);
        strip.DoubleClick(strip.Lane(MarkStripLayout::Key), strip.OnMark(MarkStripLayout::Key, 2));
        // The menu appears only after messages have been handled, hence the wait before anything
        // is looked up in it.
        ASSERT_TRUE(TestWindow::PumpUntil([] { return MenuWindowWith<KeySignaturePopupComponent>() != nullptr; }));
        TestWindow::Pump(100);
        juce::Component* menu = MenuWindowWith<KeySignaturePopupComponent>();
        auto* wheel = FindShownPopup<KeySignaturePopupComponent>(*menu);
        ASSERT_NE(wheel, nullptr);
        // The label is checked before the right arrow key is sent; the pictures are taken after it
        // and show the wheel as the key left it.
        EXPECT_EQ(KeySignaturePopupComponent::LabelOf(wheel->GetCurrent()), "Cm");
        wheel->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
        SaveScreenshot(menu->createComponentSnapshot(menu->getLocalBounds()),
                       juce::String("key_wheel_") + ModeName(dark));
        // The strip and the menu in one picture, as the user sees them.
        juce::Image both(juce::Image::RGB, MarkStripFixture::kWidth, 420, true);
        {
            // The inner block ends the Graphics object, and with it the drawing, before the image
            // is saved.
            juce::Graphics g(both);
            g.drawImageAt(strip.window.Snapshot(), 0, 0);
            // Turns the menu's screen position into window coordinates: with the window at (100,
            // 50) and the menu at (160, 90) it is drawn at (60, 40). What reaches below the
            // image's 420 rows is cut off.
            const auto inWindow = strip.window.getLocalArea(nullptr, menu->getScreenBounds());
            g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds()), inWindow.getX(), inWindow.getY());
        }
        SaveScreenshot(both, juce::String("strip_with_key_wheel_") + ModeName(dark));
        // True is returned only if a menu was open, so this also proves that the wheel stayed up
        // while the pictures were taken.
        EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
        TestWindow::Pump();
    }
}

// Opens the popup of the lane's first mark, saves its menu window and closes it again. A failed
// ASSERT leaves only this helper, so the calling test still goes on to its next popup.
template <typename Popup>
void ShootPopupOf(MarkStripFixture& strip, int lane, const juce::String& name) {
    // The editor window holds the focus, as it does while the user works in it; a menu
    // closes when the program loses it.
    strip.window.setWantsKeyboardFocus(true);
    // A component takes the focus for itself only if it wants it, so the flag has to be set first.
    strip.window.grabKeyboardFocus();
    strip.DoubleClick(strip.Lane(lane), strip.OnMark(lane, 0));
    ASSERT_TRUE(TestWindow::PumpUntil([] { return MenuWindowWith<Popup>() != nullptr; }));
    TestWindow::Pump(100);
    juce::Component* menu = MenuWindowWith<Popup>();
    ASSERT_NE(menu, nullptr);
    SaveScreenshot(menu->createComponentSnapshot(menu->getLocalBounds()), name);
    juce::PopupMenu::dismissAllActiveMenus();
    // Closing takes effect through messages too; waiting here keeps the next lookup from meeting
    // the old menu.
    ASSERT_TRUE(TestWindow::PumpUntil([] { return MenuWindowWith<Popup>() == nullptr; }));
    strip.Pause();
}

TEST(StripScreenshots, TheOtherPopups) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(ModeName(dark));
        MarkStripFixture strip(dark);
        ShootPopupOf<TempoPopupComponent>(strip, MarkStripLayout::Tempo, juce::String("tempo_popup_") + ModeName(dark));
        ShootPopupOf<TimeSignaturePopupComponent>(strip, MarkStripLayout::Beat,
                                                  juce::String("time_signature_popup_") + ModeName(dark));
        ShootPopupOf<DynamicsPopupComponent>(strip, MarkStripLayout::Dynamics,
                                             juce::String("dynamics_popup_") + ModeName(dark));
    }
}

}  // namespace cantelo
