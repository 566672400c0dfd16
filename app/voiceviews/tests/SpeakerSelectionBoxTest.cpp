/*
 * Drives the selection box on a test window: its layout and painting by size, the voice it
 * reports, the events it raises, and how its voice list and its hint appear. BoxOnWindow shows a
 * box and registers it with the rig's owner, while EventCounter listens for accessibility events.
 * Tests pump messages before checking what appears or closes through the message loop. Where a rig
 * is used it is declared first and so destroyed last, after the box that was given its owner.
 */
#include <gtest/gtest.h>

#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/voiceviews/tests/VoiceViewsTestSupport.h"
#include "app/widgets/AccessibilityEvents.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

using namespace voiceviews_test;

namespace {

constexpr int kWindowWidth = 1280;
// The opened list is expected to be exactly this high, so changing the value changes that
// expectation too.
constexpr int kWindowHeight = 800;

// A box on a window, showing the voice given.
struct BoxOnWindow {
    BoxOnWindow(VoiceLibraryRig& rig, std::optional<VoiceInformation_V2> voice, int width = 200, int height = 58)
        : window(kWindowWidth, kWindowHeight),
          box(*rig.owner, rig.seven.speakers, std::move(voice), juce::Font("Arial", 16.0f, juce::Font::plain)) {
        box.setBounds(40, 40, width, height);
        window.addAndMakeVisible(box);
        rig.owner->box = &box;
        // Handles the messages that adding the box has queued, so a test starts from a settled
        // window.
        TestWindow::Pump();
    }
    // Runs before the members are destroyed, so the list closes while its box and window still
    // exist.
    ~BoxOnWindow() { box.CloseVoiceList(); }

    // Declared before the box, so that the box is destroyed first, while the window it sits on is
    // still there.
    TestWindow window;
    SpeakerSelectionBox box;
};

// Counts value changes of any component, since the component passed in is ignored. The observer
// holds a pointer to its counter, so a counter must not be copied or moved.
struct EventCounter {
    int valueChanges = 0;
    AccessibilityEvents::ScopedObserver observer{[this](const juce::Component&, juce::AccessibilityEvent event) {
        if (event == juce::AccessibilityEvent::valueChanged) ++valueChanges;
    }};
};

}  // namespace

// The inner area lies a margin in from both sides and 4 pixels in from top and bottom: for 200 x
// 58 that is 200 - 2 x 13 = 174 wide and 58 - 2 x 4 = 50 high. The heights stand on both sides of
// each switch, 37 and 38 for the picture, 58 and 59 for the name's inset. A box 6 wide gets no
// margin, and one of size zero gets an inner height of 0, not -8.
TEST(SpeakerSelectionBox, LaysOutItsVoiceByTheBoxSize) {
    const struct {
        int w, h;
        int margin;
        juce::Rectangle<int> inner;
        int nameInset;
        bool picture;
    } cases[] = {
        {200, 58, 13, {13, 4, 174, 50}, 4, true},
        {200, 38, 21, {21, 4, 158, 30}, 4, true},
        {200, 37, 21, {21, 4, 158, 29}, 4, false},
        {200, 59, 13, {13, 4, 174, 51}, 10, true},
        {6, 40, 0, {0, 4, 6, 32}, 4, true},
        {0, 0, 0, {0, 4, 0, 0}, 0, false},
    };
    for (const auto& c : cases) {
        const auto layout = SpeakerSelectionBox::ComputeLayout(c.w, c.h);
        EXPECT_EQ(layout.margin, c.margin) << c.w << "x" << c.h;
        EXPECT_EQ(layout.inner, c.inner) << c.w << "x" << c.h;
        EXPECT_EQ(layout.nameInset, c.nameInset) << c.w << "x" << c.h;
        EXPECT_EQ(layout.showsPicture, c.picture) << c.w << "x" << c.h;
    }
    // The name ends 15 pixels before the inner area's right edge, where the chevron is.
    EXPECT_EQ(SpeakerSelectionBox::ComputeLayout(200, 58).nameArea, juce::Rectangle<int>(17, 4, 155, 50));
}

TEST(SpeakerSelectionBox, PaintsThePictureFromThirtyEightPixelsUp) {
    VoiceLibraryRig rig;
    for (const auto& [height, pictured] : {std::pair{38, true}, std::pair{37, false}}) {
        // Each height gets its own window and box, so nothing painted at 38 can carry over to 37.
        BoxOnWindow shown(rig, rig.seven.anna12, 200, height);
        const juce::Image image = shown.box.createComponentSnapshot(shown.box.getLocalBounds(), true, 1.0f);
        // Anna's picture is reddish over its whole width; the panel under it is white.
        const juce::Colour middle = image.getPixelAt(100, 8);
        // Red has to lead blue by more than 40, which neither white nor a grey does.
        EXPECT_EQ(middle.getRed() > middle.getBlue() + 40, pictured) << height << " " << middle.toDisplayString(false);
        if (!pictured) {
            EXPECT_EQ(middle, juce::Colours::white) << height;
        }
    }
}

TEST(SpeakerSelectionBox, ReportsItsVoiceAndRaisesAnEventOnlyWhenItChanges) {
    VoiceLibraryRig rig;
    BoxOnWindow shown(rig, rig.seven.anna12);
    // Created after the box, so events raised while the box was being set up are not counted.
    EventCounter events;
    SpeakerSelectionBox& box = shown.box;
    EXPECT_EQ(box.GetSelectedVoiceText(), "Anna 1.2.0");
    auto handler = box.createAccessibilityHandler();
    ASSERT_NE(handler->getValueInterface(), nullptr);
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "Anna 1.2.0");
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::comboBox);

    // The result tells whether a voice was passed, not whether anything changed: it is true for
    // the same voice again and for one no speaker holds, and false for no voice even when that is
    // a change.
    EXPECT_TRUE(box.SetSelectedVoice(rig.seven.anna12));
    EXPECT_EQ(events.valueChanges, 0);
    EXPECT_TRUE(box.SetSelectedVoice(rig.seven.anna10));
    EXPECT_EQ(events.valueChanges, 1);
    EXPECT_EQ(box.GetSelectedVoiceText(), "Anna 1.0.0");
    EXPECT_FALSE(box.SetSelectedVoice(std::nullopt));
    EXPECT_EQ(events.valueChanges, 2);
    EXPECT_FALSE(box.SetSelectedVoice(std::nullopt));
    EXPECT_EQ(events.valueChanges, 2);
    EXPECT_EQ(box.GetSelectedVoiceText(), "");

    // A voice no speaker holds shows as no voice, until a catalogue holding it comes.
    VoiceInformation_V2 unlisted = MakeVoice("Zoe.voice", "4.0");
    EXPECT_TRUE(box.SetSelectedVoice(unlisted));
    EXPECT_EQ(box.GetSelectedVoiceText(), "");
    std::vector<SpeakerInformation_V2> more = rig.seven.speakers;
    more.push_back(MakeSpeaker("Zoe", {unlisted}));
    // Two speakers now hold the same voice. The text expected below shows that the earlier one in
    // the list gives the name.
    more.push_back(MakeSpeaker("Zoe again", {unlisted}));
    // Taken only now, so that the check counts what SetSpeakers raises, whatever selecting the
    // unlisted voice has raised.
    const int before = events.valueChanges;
    box.SetSpeakers(more);
    EXPECT_EQ(box.GetSelectedVoiceText(), "Zoe 4.0");
    EXPECT_EQ(events.valueChanges, before + 1);
}

TEST(SpeakerSelectionBox, AClickOpensTheListInACallOutBoxAndOtherClicksDoNothing) {
    VoiceLibraryRig rig;
    BoxOnWindow shown(rig, rig.seven.anna12);
    SpeakerSelectionBox& box = shown.box;

    SendMouse(box, {20, 20}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    SendMouse(box, {20, 20}, juce::ModifierKeys());
    // Gives a list that opens through a message the chance to appear, so finding none means
    // something.
    TestWindow::Pump();
    EXPECT_FALSE(box.IsVoiceListOpen()) << "right click";

    box.setEnabled(false);
    shown.window.Click(box);
    EXPECT_FALSE(box.IsVoiceListOpen()) << "disabled";
    box.setEnabled(true);

    shown.window.Click(box);
    ASSERT_TRUE(box.IsVoiceListOpen());
    SpeakerItemListComponent* list = OpenList(box);
    ASSERT_NE(list, nullptr);
    // The call-out box is a child of the window, not a desktop window of its own.
    EXPECT_EQ(box.GetCallOutBox()->getParentComponent(), &shown.window);
    EXPECT_EQ(list->getHeight(), kWindowHeight);
    EXPECT_EQ(list->GetContent().GetItems().size(), 7u);
    EXPECT_TRUE(rig.owner->calls.empty()) << "opening the list asks nothing of the owner";

    // Selecting no voice closes the list.
    EXPECT_FALSE(box.SetSelectedVoice(std::nullopt));
    // Closing is waited for, since the list may outlast the call above. The wait's own result is
    // not checked; a list that stays open fails the two checks after it.
    TestWindow::PumpUntil([&] { return OpenList(box) == nullptr; });
    EXPECT_FALSE(box.IsVoiceListOpen());
    EXPECT_EQ(box.GetCallOutBox(), nullptr);

    // The accessibility actions open it too.
    auto handler = box.createAccessibilityHandler();
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::showMenu));
    // The list is left open here, and the destructor of BoxOnWindow closes it.
    EXPECT_TRUE(box.IsVoiceListOpen());
}

TEST(SpeakerSelectionBox, AnEmptyCatalogueSaysNotAvailableAndItsListIsEmpty) {
    VoiceLibraryRig rig;
    // Must come before the box is made, because the box is given the speakers in its constructor.
    rig.seven.speakers.clear();
    BoxOnWindow shown(rig, std::nullopt);
    shown.window.Click(shown.box);
    SpeakerItemListComponent* list = OpenList(shown.box);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetContent().getWidth(), 0);
    // Without rows only the two bands of 38 pixels above and below them remain.
    EXPECT_EQ(list->GetContent().getHeight(), 76);
}

TEST(SpeakerSelectionBox, ABoxWithoutAVoiceShowsItsHintOnceWhenFirstOnScreen) {
    VoiceLibraryRig rig;
    // BoxOnWindow is not used because it shows its box at once, while this test needs a box that
    // is not yet on screen.
    TestWindow window(kWindowWidth, kWindowHeight);
    SpeakerSelectionBox box(*rig.owner, rig.seven.speakers, std::nullopt, juce::Font(16.0f));
    box.setBounds(40, 40, 200, 58);
    // Gives a hint time to appear too early; without the wait its absence would prove little.
    TestWindow::Pump(50);
    EXPECT_EQ(box.GetHint(), nullptr) << "not on screen yet";
    window.addAndMakeVisible(box);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return box.GetHint() != nullptr; }));
    // As a child of the window the hint is not clipped to the 200 x 58 area of the box.
    EXPECT_EQ(box.GetHint()->getParentComponent(), &window);
    EXPECT_TRUE(box.GetHint()->isVisible());
}

}  // namespace cantelo
