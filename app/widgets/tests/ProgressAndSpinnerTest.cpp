/*
 * Checks the progress overlay and the loading spinner. For the overlay these are its arithmetic,
 * its layout, the command its cancel button posts to the parent, its delayed repaint and its
 * painted colours; for the spinner the animation's place, its timer and the area it repaints.
 * Commands and repaints travel as posted messages, so those tests run the message loop before they
 * look at the result. The tests of pure numbers and layout need neither a window nor the loop.
 */
#include <gtest/gtest.h>

#include "app/look/tests/ImageProbe.h"
#include "app/widgets/LoadingSpinnerComponent.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using namespace juce;

// A parent that records the commands its children post.
class CommandRecorder : public Component {
public:
    // Commands posted to a component arrive here from the message loop, not during the call that
    // posts them.
    void handleCommandMessage(int command) override { commands.add(command); }
    Array<int> commands;
};

}  // namespace

TEST(ProgressComponent, PercentIsTruncated) {
    ProgressComponent progress;
    const struct {
        uint64 total, done;
        const char* text;
    } cases[] = {{1000, 999, "99%"}, {1000, 1000, "100%"}, {3, 1, "33%"}, {7, 0, "0%"}};
    // 999 of 1000 is 99.9 percent and must read "99%", so "100%" appears only when everything is
    // done. One component serves all cases, since Start begins each of them afresh.
    for (const auto& c : cases) {
        progress.Start(c.total, 0, "Working");
        progress.SetDone(c.done);
        EXPECT_EQ(progress.GetPercentText(), c.text) << c.done << "/" << c.total;
    }
}

TEST(ProgressComponent, StartResetsAndTotalZeroLeavesProgress) {
    ProgressComponent progress;
    progress.Start(10, 42, "Exporting");
    progress.SetDone(5);
    EXPECT_DOUBLE_EQ(progress.GetProgress(), 0.5);
    EXPECT_EQ(progress.GetCancelCommand(), 42);
    EXPECT_EQ(progress.GetMessage(), "Exporting");
    // A total of zero must not lead to a division: the progress goes back from 0.5 to 0 and stays
    // there whatever SetDone reports.
    progress.Start(0, 7, "Idle");
    EXPECT_DOUBLE_EQ(progress.GetProgress(), 0.0);
    progress.SetDone(3);
    EXPECT_DOUBLE_EQ(progress.GetProgress(), 0.0);
    progress.Reset();
    EXPECT_EQ(progress.GetCancelCommand(), 0);
    EXPECT_TRUE(progress.GetMessage().isEmpty());
}

TEST(ProgressComponent, TextAreasAndFontsFollowTheHeight) {
    // The message takes the top third, 210 / 3 = 70, and the percentage the next sixth, 210 / 6 =
    // 35, so the two areas touch without overlapping.
    EXPECT_EQ(ProgressComponent::GetPercentArea(400, 210), Rectangle<int>(0, 70, 400, 35));
    EXPECT_EQ(ProgressComponent::GetMessageArea(400, 210), Rectangle<int>(0, 0, 400, 70));
    EXPECT_FLOAT_EQ(ProgressComponent::GetPercentFontHeight(210), 32.0f);
    EXPECT_FLOAT_EQ(ProgressComponent::GetMessageFontHeight(210), 24.0f);
    // The fonts do not simply scale with the height: 1050 is five times 210, yet the percentage is
    // 50 high and not 5 x 32 = 160.
    EXPECT_FLOAT_EQ(ProgressComponent::GetPercentFontHeight(1050), 50.0f);
    EXPECT_FLOAT_EQ(ProgressComponent::GetMessageFontHeight(1400), 50.0f);
}

TEST(ProgressComponent, ChildrenAreLaidOutAndFollowTheVisibility) {
    ProgressComponent progress;
    progress.setBounds(0, 0, 800, 600);
    // At 800 x 600 the bar keeps 15 at each side and starts 15 below the middle, 300 + 15. The
    // button is centred, (800 - 80) / 2 = 360, and ends 15 above the bottom, 600 - 15 - 36 = 549.
    EXPECT_EQ(progress.GetProgressBar().getBounds(), Rectangle<int>(15, 315, 770, 18));
    EXPECT_EQ(progress.GetCancelButton().getBounds(), Rectangle<int>(360, 549, 80, 36));
    progress.setBounds(0, 0, 300, 200);
    // The bar is 10 high here, not the 6 that 18 of 600 would give in proportion.
    EXPECT_EQ(progress.GetProgressBar().getBounds(), Rectangle<int>(15, 115, 270, 10));

    EXPECT_FALSE(progress.GetCancelButton().isVisible());
    // JUCE reports only real changes of visibility. Hiding first makes the next call a change,
    // whatever state the component was in.
    progress.setVisible(false);
    progress.setVisible(true);
    EXPECT_TRUE(progress.GetCancelButton().isVisible());
    EXPECT_TRUE(progress.GetProgressBar().isVisible());
    EXPECT_EQ(progress.GetCancelButton().getButtonText(), "Cancel");
    progress.setVisible(false);
    EXPECT_FALSE(progress.GetCancelButton().isVisible());
    EXPECT_FALSE(progress.GetProgressBar().isVisible());
}

TEST(ProgressComponent, CancelClickPostsTheCommandToTheParent) {
    TestWindow window(800, 600);
    CommandRecorder parent;
    parent.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(parent);
    ProgressComponent progress;
    progress.setBounds(parent.getLocalBounds());
    parent.addAndMakeVisible(progress);
    progress.Start(100, 1234, "Rendering");

    window.Click(progress.GetCancelButton());
    EXPECT_TRUE(parent.commands.isEmpty());  // posted, not sent
    // A time-out needs no check of its own: the list would still be empty and the comparison below
    // would fail.
    TestWindow::PumpUntil([&parent] { return !parent.commands.isEmpty(); });
    EXPECT_EQ(parent.commands, Array<int>{1234});
}

TEST(ProgressComponent, CancelWithoutParentDoesNothing) {
    ProgressComponent progress;
    progress.setVisible(true);
    progress.Start(100, 1234, "Rendering");
    // Called directly, because without a window there is no peer to send a mouse click through.
    progress.buttonClicked(&progress.GetCancelButton());
    // A parent that arrives later hears nothing of the click before it.
    CommandRecorder parent;
    parent.addAndMakeVisible(progress);
    TestWindow::Pump();
    EXPECT_TRUE(parent.commands.isEmpty());
    parent.removeChildComponent(&progress);
}

TEST(ProgressComponent, RepaintPostedBeforeDeletionDoesNothing) {
    // The posted repaint shows the progress while the overlay lives.
    ProgressComponent live;
    live.setVisible(true);
    live.Start(10, 0, "Working");
    live.SetDone(4);
    // The shown value lags behind the progress: it stays 0 until the posted repaint arrives.
    EXPECT_EQ(live.GetShownProgress(), 0.0);
    // An exact comparison works here, as 4.0 / 10.0 rounds to the same double as the literal 0.4.
    TestWindow::PumpUntil([&live] { return live.GetShownProgress() == 0.4; });
    EXPECT_EQ(live.GetShownProgress(), 0.4);

    // A second overlay takes the place in memory of one deleted with a repaint
    // posted, so a repaint that reached the deleted one would show on it.
    alignas(ProgressComponent) unsigned char place[sizeof(ProgressComponent)];
    // Built in place in the buffer, which frees nothing by itself: both objects need their
    // destructor called by hand, and the first must be gone before the second is built at the same
    // address.
    auto* deleted = new (place) ProgressComponent();
    deleted->setVisible(true);
    deleted->Start(10, 0, "Working");
    deleted->SetDone(4);
    deleted->~ProgressComponent();
    auto* successor = new (place) ProgressComponent();
    successor->Start(10, 0, "Hidden");
    successor->SetDone(7);  // hidden: posts nothing of its own
    // Gives the first object's message its chance to arrive. If it acted on this address, the
    // shown value would become 0.7 instead of staying 0.
    TestWindow::Pump();
    EXPECT_EQ(successor->GetShownProgress(), 0.0);
    successor->~ProgressComponent();
}

TEST(ProgressComponent, PaintShowsPercentInAccentOverTheDimmedBackground) {
    LookAndFeel_NW look(true);
    ProgressComponent progress;
    progress.setLookAndFeel(&look);
    progress.setBounds(0, 0, 400, 210);
    progress.setVisible(true);
    progress.Start(4, 0, "Working");
    progress.SetDone(3);
    const Colour paper(0xFF000000);
    const Image image = ImageProbe::Snapshot(progress, paper);
    // The alpha 0xB2 is 178 of 255, so about 70 percent of the background colour covers the paper.
    // The cast picks the overload that takes a byte rather than a fraction.
    const Colour dimmed = paper.overlaidWith(look.findColour(LookAndFeel_NW::Background).withAlpha(uint8(0xB2)));
    // A corner pixel, clear of the centred texts. The tolerance of 2 allows for rounding in the
    // blending.
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(2, 2), dimmed, 2));
    // "75%" in accent, inside the percent area only.
    const ImageProbe::Span rows = ImageProbe::RowsWithInColumn(image, 200, look.findColour(LookAndFeel_NW::Accent), 30);
    bool accentFound = false;
    // Tries the columns around the centre, x = 200, until one holds the accent colour, since a
    // single column may fall into a gap between the characters.
    for (int x = 150; x < 250 && !accentFound; ++x) {
        const ImageProbe::Span r = ImageProbe::RowsWithInColumn(image, x, look.findColour(LookAndFeel_NW::Accent), 30);
        if (r.first >= 0) {
            accentFound = true;
            // The percent area of a 210 high overlay covers the rows 70 to 104, as 70 + 35 = 105
            // is the first row below it.
            EXPECT_GE(r.first, 70);
            EXPECT_LT(r.last, 105);
        }
    }
    (void)rows;
    EXPECT_TRUE(accentFound);
    progress.setLookAndFeel(nullptr);
}

TEST(LoadingSpinner, AnimationIsCentredInItsBox) {
    LoadingSpinnerComponent spinner;
    spinner.setSize(512, 288);
    // The square has a side of 288: (512 - 288) / 2 = 112. At half scale it is 144, at (512 - 144)
    // / 2 = 184 and (288 - 144) / 2 = 72. In the larger component below it is centred again but
    // does not grow.
    EXPECT_EQ(spinner.GetAnimationArea(), Rectangle<int>(112, 0, 288, 288));
    spinner.SetScale(0.5f);
    EXPECT_EQ(spinner.GetAnimationArea(), Rectangle<int>(184, 72, 144, 144));
    spinner.SetScale(1.0f);
    spinner.setSize(1000, 600);
    EXPECT_EQ(spinner.GetAnimationArea(), Rectangle<int>(356, 156, 288, 288));
}

TEST(LoadingSpinner, TimerRunsOnlyWhileVisible) {
    LoadingSpinnerComponent spinner;
    EXPECT_FALSE(spinner.IsAnimating());
    // The spinner has no parent and no window here, so its own visible flag alone starts and stops
    // the timer.
    spinner.setVisible(true);
    EXPECT_TRUE(spinner.IsAnimating());
    spinner.setVisible(false);
    EXPECT_FALSE(spinner.IsAnimating());
}

TEST(LoadingSpinner, EachFrameRepaintsOnlyTheTurningAnimation) {
    struct WatchedSpinner : LoadingSpinnerComponent {
        // Notes the clip area of each paint and then paints as usual, so the test sees what was
        // really asked to be redrawn.
        void paint(Graphics& g) override {
            clips.push_back(g.getClipBounds());
            LoadingSpinnerComponent::paint(g);
        }
        std::vector<Rectangle<int>> clips;
    };
    TestWindow window(1000, 600);
    WatchedSpinner spinner;
    spinner.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(spinner);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !spinner.clips.empty(); }));
    TestWindow::Pump(60);
    // The first paint covers the whole component. It is let through and forgotten, so that the
    // clips gathered from here on come from the animation's frames.
    spinner.clips.clear();
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return spinner.clips.size() >= 2; }));
    // The animation fills 288 x 288 of 1000 x 600, so a repaint of the whole spinner would stick
    // out clearly. Two pixels of slack are allowed at each edge.
    const Rectangle<int> turning = spinner.GetAnimationArea().expanded(2);
    for (const auto& clip : spinner.clips) EXPECT_TRUE(turning.contains(clip)) << clip.toString();
}

}  // namespace cantelo
