/*
 * Opens the tempo, preset and key popups in real JUCE menus, works them with keys and clicks sent
 * through the window's peer, and checks what the score holds afterwards. ShowInMenu hands a popup
 * to a menu and returns a pointer that turns null when the menu deletes it. PressKey, TypeText and
 * ClickInMenu then act on it, and MenuClosed tells whether the menu went away by itself. The last
 * test goes through the lanes instead, where a double click opens the popup.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/MarkTexts.h"
#include "app/marks/KeySignaturePopupComponent.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/marks/TempoPopupComponent.h"
#include "app/marks/tests/MarkStripFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

using Segment = KeySignaturePopupComponent::Segment;

// Searches depth first, the component itself before its children, and returns the first match or
// null.
template <typename Popup>
Popup* FindInComponent(juce::Component& component) {
    if (auto* popup = dynamic_cast<Popup*>(&component)) return popup;
    for (auto* child : component.getChildren())
        if (auto* found = FindInComponent<Popup>(*child)) return found;
    return nullptr;
}

// The popup of the type in an open menu, if one shows.
template <typename Popup>
Popup* FindOpenPopup() {
    // Each open menu is a desktop window of its own, so the search starts from all top-level
    // windows and skips a popup that exists but is not showing.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* popup = FindInComponent<Popup>(*desktop.getComponent(i)))
            if (popup->isShowing()) return popup;
    return nullptr;
}

// Opens the popup in a real menu, as the lanes do, and waits until it shows with
// the keyboard focus where it wants it.
template <typename Popup>
juce::Component::SafePointer<Popup> ShowInMenu(MarkStripFixture& strip, std::unique_ptr<Popup> popup) {
    juce::PopupMenu menu;
    menu.setLookAndFeel(&strip.window.look);
    // The menu takes over the popup here, so the caller's pointer is empty from now on and the
    // popup has to be found again by its type.
    menu.addCustomItem(-1, std::move(popup), nullptr, juce::String());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({200, 200, 1, 1}));
    TestWindow::PumpUntil([] { return FindOpenPopup<Popup>() != nullptr; });
    TestWindow::Pump();
    // Null when the popup did not show in time, so callers assert on it before use.
    return juce::Component::SafePointer<Popup>(FindOpenPopup<Popup>());
}

// Keys go to the focused component through the peer of the popup's window; a popup
// whose menu has closed meanwhile (another program took the focus) fails the test.
template <typename Popup>
void PressKey(const juce::Component::SafePointer<Popup>& inMenu, const juce::KeyPress& key) {
    // The menu deletes its popup on closing, so both checks are needed before the peer is used.
    // ADD_FAILURE records the failure but does not stop, hence the return.
    if (inMenu == nullptr || inMenu->getPeer() == nullptr) {
        ADD_FAILURE() << "the popup's menu closed before " << key.getTextDescription();
        return;
    }
    // The key itself may close the menu: after Return or Escape the popup can be gone.
    inMenu->getPeer()->handleKeyPress(key);
    TestWindow::Pump(10);
}

template <typename Popup>
void TypeText(const juce::Component::SafePointer<Popup>& inMenu, const juce::String& text) {
    for (const auto c : text) PressKey(inMenu, juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
}

// A click on the component through the peer of its window, as the windowing system sends it.
void ClickInMenu(juce::Component& target) {
    auto* peer = target.getPeer();
    // The peer expects positions relative to its window, not to the clicked component.
    const auto at = peer->getComponent().getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    // Static, so that time keeps rising from one click to the next.
    static juce::int64 time = juce::Time::currentTimeMillis();
    // A move, a press and a release. Each is a second after the one before, so two clicks in a row
    // are not taken for a double click.
    for (const auto mods :
         {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()}) {
        time += 1000;
        // JUCE also reads the buttons from this global state. The last round sets it back to none,
        // so no button stays held for later events.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
    }
    TestWindow::Pump();
}

bool MenuClosed() {
    // Gives a menu that is closing the time to go.
    TestWindow::Pump(60);
    // The call returns true if it found a menu to dismiss, so the result is whether none was left.
    // It also closes that menu: a second call would say closed in any case, and a popup that
    // should still be open has to be looked at before this.
    return !juce::PopupMenu::dismissAllActiveMenus();
}

struct Reported {
    int calls = 0;
    std::vector<juce::ValueTree> marks;
    MarkPopupComponent::Callback Callback() {
        // The callback holds a pointer to this object, so a Reported has to outlive the popup it
        // is given to.
        return [this](std::vector<juce::ValueTree> changed) {
            ++calls;
            marks = std::move(changed);
        };
    }
};

double TempoAt(MarkStripFixture& strip, int index) {
    return static_cast<double>(strip.GetScore().tempoTrack->GetEvent(index)[ScoreIds::Tempo]);
}

}  // namespace

TEST(TempoPopup, TypedTemposApplyOnReturnWithinRangeOnly) {
    struct Case {
        const char* typed;
        const char* closingKey;  // "return" or "escape"
        double stored;           // the mark's tempo afterwards
        bool stillOpen;
    };
    // 401 is out of range: it is not clamped but dropped, the field goes back to 100.00 and the
    // popup stays. 19.9995 is stored as 20.0, not as typed. Escape drops a valid 150.
    const std::vector<Case> cases{
        {"150", "return", 150.0, false},
        {"401", "return", 100.0, true},
        {"19.9995", "return", 20.0, false},
        {"150", "escape", 100.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.typed) + " " + c.closingKey);
        MarkStripFixture strip;
        Reported reported;
        const int steps = strip.Undo().getUndoDescriptions().size();
        auto popup =
            ShowInMenu(strip, std::make_unique<TempoPopupComponent>(
                                  strip.track, strip.GetScore().tempoTrack->GetEvent(1), 1, reported.Callback()));
        ASSERT_NE(popup, nullptr);
        // Keys typed before the field has the focus would go elsewhere. The lambda holds its own
        // SafePointer, so a menu that closes during the wait ends in a failed assertion and not in
        // a dead pointer.
        ASSERT_TRUE(
            TestWindow::PumpUntil([popup] { return popup != nullptr && popup->GetField().hasKeyboardFocus(true); }));
        EXPECT_EQ(popup->GetField().getText(), "100.00");
        // No text is selected here first: the popup itself has to see to it that typing replaces
        // the 100.00.
        TypeText(popup, c.typed);
        const bool escape = juce::String(c.closingKey) == "escape";
        PressKey(popup, juce::KeyPress(escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey));
        if (c.stillOpen) {
            // This has to come before MenuClosed below, which dismisses the menu and with it the
            // popup.
            ASSERT_NE(FindOpenPopup<TempoPopupComponent>(), nullptr);
            EXPECT_EQ(popup->GetField().getText(), "100.00");
        }
        // For the 401 case this also closes the menu that is still open, so the next case starts
        // without one.
        EXPECT_EQ(!MenuClosed(), c.stillOpen);
        TestWindow::Pump();
        EXPECT_EQ(TempoAt(strip, 1), c.stored);
        // The mark starts at 100, so a different stored tempo stands for exactly one undo step and
        // one report.
        const bool changed = c.stored != 100.0;
        EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps + (changed ? 1 : 0));
        EXPECT_EQ(reported.calls, changed ? 1 : 0);
    }
}

TEST(TempoPopup, ATempoTheFieldRoundsStaysWhenNothingWasTyped) {
    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey}) {
        MarkStripFixture strip;
        // 120.125 has more decimals than the field shows and is exact in binary, so the check
        // below can compare exactly. The nullptr keeps this setup out of the undo history.
        ASSERT_TRUE(strip.GetScore().tempoTrack->Replace(1, TempoTrack::MakeEvent(1920, 120.125), nullptr));
        const int steps = strip.Undo().getUndoDescriptions().size();
        auto popup = ShowInMenu(strip, std::make_unique<TempoPopupComponent>(
                                           strip.track, strip.GetScore().tempoTrack->GetEvent(1), 1, nullptr));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetField().getText(), "120.13");
        ASSERT_TRUE(
            TestWindow::PumpUntil([popup] { return popup != nullptr && popup->GetField().hasKeyboardFocus(true); }));
        // The field reads 120.13. Writing that back on Return would change the tempo although
        // nobody typed anything.
        PressKey(popup, juce::KeyPress(key));
        EXPECT_TRUE(MenuClosed());
        TestWindow::Pump();
        EXPECT_EQ(TempoAt(strip, 1), 120.125);
        EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps);
    }
}

TEST(TempoPopup, AnEditTheTrackRefusesIsNotReported) {
    MarkStripFixture strip;
    Reported reported;
    // The index names no mark: the track refuses the change.
    auto popup = ShowInMenu(strip, std::make_unique<TempoPopupComponent>(
                                       strip.track, strip.GetScore().tempoTrack->GetEvent(1), 9, reported.Callback()));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        TestWindow::PumpUntil([popup] { return popup != nullptr && popup->GetField().hasKeyboardFocus(true); }));
    TypeText(popup, "150");
    PressKey(popup, juce::KeyPress(juce::KeyPress::returnKey));
    // The popup closes even though the track refused the edit; the refusal shows only in the
    // missing report and the unchanged tempo.
    EXPECT_TRUE(MenuClosed());
    TestWindow::Pump();
    EXPECT_EQ(reported.calls, 0);
    EXPECT_EQ(TempoAt(strip, 1), 100.0);
}

TEST(PresetPopups, TheMarksOwnPresetIsDisabledAndAnotherWritesItsValues) {
    MarkStripFixture strip;
    Reported reported;
    auto beat =
        ShowInMenu(strip, std::make_unique<TimeSignaturePopupComponent>(
                              strip.track, strip.GetScore().timeSignatureTrack->GetEvent(0), 0, reported.Callback()));
    ASSERT_NE(beat, nullptr);
    EXPECT_FALSE(beat->FindButton("4/4")->isEnabled());
    EXPECT_TRUE(beat->FindButton("6/8")->isEnabled());
    // The buttons sit in cells of 40 by 40, so this one is in the second column of the second row.
    EXPECT_EQ(beat->FindButton("9/8")->getBounds(), juce::Rectangle<int>(40, 40, 40, 40));
    // The click closes the menu, so beat must not be used after it.
    ClickInMenu(*beat->FindButton("6/8"));
    EXPECT_TRUE(MenuClosed());
    const juce::ValueTree first = strip.GetScore().timeSignatureTrack->GetEvent(0);
    EXPECT_EQ(MakeTimeSignatureText(first), "6/8");
    EXPECT_EQ(reported.calls, 1);
}

TEST(PresetPopups, TheDynamicsPopupHasNInItsFirstColumn) {
    MarkStripFixture strip;
    auto dynamics = ShowInMenu(strip, std::make_unique<DynamicsPopupComponent>(
                                          strip.track, strip.GetScore().dynamicsTrack.GetEvent(0), 0, nullptr));
    ASSERT_NE(dynamics, nullptr);
    EXPECT_FALSE(dynamics->FindButton("N")->isEnabled());
    // N covers both rows of the first column, which is why it is 80 high. The 200 of pppp puts it
    // in the sixth column, second row.
    EXPECT_EQ(dynamics->FindButton("N")->getBounds(), juce::Rectangle<int>(0, 0, 40, 80));
    EXPECT_EQ(dynamics->FindButton("pppp")->getBounds(), juce::Rectangle<int>(200, 40, 40, 40));
    ClickInMenu(*dynamics->FindButton("ff"));
    EXPECT_TRUE(MenuClosed());
    EXPECT_EQ(static_cast<int>(strip.GetScore().dynamicsTrack.GetEvent(0)[ScoreIds::Value]), 8);
}

TEST(KeyWheel, ArrowKeysMoveTheHighlightAndReturnWritesIt) {
    MarkStripFixture strip;
    ASSERT_TRUE(strip.GetScore().keyTrack->Replace(0, KeyTrack::MakeEvent(0, 0, -1), nullptr));
    Reported reported;
    auto wheel = ShowInMenu(strip, std::make_unique<KeySignaturePopupComponent>(
                                       strip.track, strip.GetScore().keyTrack->GetEvent(0), 0, reported.Callback()));
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(TestWindow::PumpUntil([wheel] { return wheel != nullptr && wheel->hasKeyboardFocus(false); }));
    // Segments count fifths around the circle, so -1 (F) becomes -1 + 12 = 11. The second number
    // is the ring: 0 for major, 1 for minor.
    EXPECT_EQ(wheel->GetCurrent(), (Segment{11, 0}));
    EXPECT_EQ(KeySignaturePopupComponent::LabelOf(wheel->GetCurrent()), "F");
    PressKey(wheel, juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(wheel->GetHighlight(), (Segment{11, 1}));
    PressKey(wheel, juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(wheel->GetHighlight(), (Segment{11, 0}));
    // Called directly, not through the peer, to see the return value: with Shift held the arrow is
    // not taken and the highlight stays.
    EXPECT_FALSE(wheel->keyPressed(juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(wheel->GetHighlight(), (Segment{11, 0}));
    PressKey(wheel, juce::KeyPress(juce::KeyPress::rightKey));
    // One step right of segment 11 wraps around to 0.
    EXPECT_EQ(wheel->GetHighlight(), (Segment{0, 0}));
    // Left goes back to 11 and right to 0 again, so Return writes C major: no fifths, mode 0.
    PressKey(wheel, juce::KeyPress(juce::KeyPress::leftKey));
    PressKey(wheel, juce::KeyPress(juce::KeyPress::rightKey));
    PressKey(wheel, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(MenuClosed());
    const juce::ValueTree key = strip.GetScore().keyTrack->GetEvent(0);
    EXPECT_EQ(static_cast<int>(key[ScoreIds::Fifths]), 0);
    EXPECT_EQ(static_cast<int>(key[ScoreIds::Mode]), 0);
    EXPECT_EQ(reported.calls, 1);
}

TEST(KeyWheel, CommittingTheCurrentKeyWritesNothing) {
    MarkStripFixture strip;
    ASSERT_TRUE(strip.GetScore().keyTrack->Replace(0, KeyTrack::MakeEvent(0, 0, 7), nullptr));
    const int steps = strip.Undo().getUndoDescriptions().size();
    auto wheel = ShowInMenu(strip, std::make_unique<KeySignaturePopupComponent>(
                                       strip.track, strip.GetScore().keyTrack->GetEvent(0), 0, nullptr));
    ASSERT_NE(wheel, nullptr);
    // Seven sharps and five flats share this place on the circle, as -5 + 12 is also 7. The check
    // on Fifths at the end shows that the spelling with sharps was kept.
    EXPECT_EQ(wheel->GetCurrent(), (Segment{7, 0}));
    ASSERT_TRUE(TestWindow::PumpUntil([wheel] { return wheel != nullptr && wheel->hasKeyboardFocus(false); }));
    PressKey(wheel, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(MenuClosed());
    EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps);
    EXPECT_EQ(static_cast<int>(strip.GetScore().keyTrack->GetEvent(0)[ScoreIds::Fifths]), 7);
}

TEST(KeyWheel, AClickOnASegmentWritesItsKey) {
    MarkStripFixture strip;
    auto wheel = ShowInMenu(strip, std::make_unique<KeySignaturePopupComponent>(
                                       strip.track, strip.GetScore().keyTrack->GetEvent(0), 0, nullptr));
    ASSERT_NE(wheel, nullptr);
    // The inner segment 9 (Cm, three flats) at its centre.
    const auto area = KeySignaturePopupComponent::SegmentArea({9, 1}, wheel->getLocalBounds().toFloat());
    auto* peer = wheel->getPeer();
    // The segment is curved, so the centre of its bounding box can lie outside it.
    const auto centre = juce::Point<float>(area.getBounds().getCentre());
    juce::Point<float> inside = centre;
    // Walks from that point towards the middle of the wheel, a twentieth of the way at a time,
    // until a point lies inside the segment.
    for (float t = 0.0f; t <= 1.0f && !area.contains(inside); t += 0.05f)
        inside = centre + (wheel->getLocalBounds().toFloat().getCentre() - centre) * t;
    ASSERT_TRUE(area.contains(inside));
    const auto at = peer->getComponent().getLocalPoint(wheel, inside);
    // Starts well ahead of the clock, because ClickInMenu may already have sent events with times
    // some seconds ahead, and event times should not run backwards.
    juce::int64 time = juce::Time::currentTimeMillis() + 100000;
    for (const auto mods :
         {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()}) {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 500);
    }
    EXPECT_TRUE(MenuClosed());
    const juce::ValueTree key = strip.GetScore().keyTrack->GetEvent(0);
    // Segment 9 is past the sharps' side of the circle and is written as 9 - 12 = -3.
    EXPECT_EQ(static_cast<int>(key[ScoreIds::Fifths]), -3);
    EXPECT_EQ(static_cast<int>(key[ScoreIds::Mode]), 1);
}

TEST(MarkLanePopups, ADoubleClickOpensTheKindsPopupAtTheMark) {
    MarkStripFixture strip;
    // Inside the measure of the D major mark: its wheel opens, with D current.
    strip.DoubleClick(strip.Lane(MarkStripLayout::Key), {strip.LaneX(9600), 12});
    ASSERT_TRUE(TestWindow::PumpUntil([] { return FindOpenPopup<KeySignaturePopupComponent>() != nullptr; }));
    EXPECT_EQ(FindOpenPopup<KeySignaturePopupComponent>()->GetCurrent(), (Segment{2, 0}));
    // True means that a menu was really open. It has to go before the second double click, so that
    // the next popup opens on its own.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    TestWindow::Pump();
    // An added tempo mark opens its field once the lane shows it; its edit comes back selected.
    strip.DoubleClick(strip.Lane(MarkStripLayout::Tempo), {strip.LaneX(5040) + 1, 12});
    ASSERT_TRUE(TestWindow::PumpUntil([] { return FindOpenPopup<TempoPopupComponent>() != nullptr; }));
    juce::Component::SafePointer<TempoPopupComponent> tempo(FindOpenPopup<TempoPopupComponent>());
    // The new mark starts with the tempo already in force there, that of the mark before it.
    EXPECT_EQ(tempo->GetField().getText(), "100.00");
    ASSERT_TRUE(
        TestWindow::PumpUntil([tempo] { return tempo != nullptr && tempo->GetField().hasKeyboardFocus(true); }));
    TypeText(tempo, "90");
    PressKey(tempo, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(MenuClosed());
    MarkStripFixture::Settle();
    // The added mark comes after the two the strip already had, so its index is 2, and the same
    // index is expected to be selected once the edit has settled.
    EXPECT_EQ(TempoAt(strip, 2), 90.0);
    EXPECT_EQ(strip.Selected(MarkStripLayout::Tempo), (std::vector<int>{2}));
}

}  // namespace cantelo
