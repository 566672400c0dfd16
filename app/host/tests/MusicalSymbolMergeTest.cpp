/*
 * Checks the dialog that asks which track's tempo, time signature and key signature to load, both
 * as a bare component and as a modal question over a window. Scores that differ in marks and
 * length are built in memory and handed over with their names, matched by index. A run then drives
 * the dialog with clicks and keys and waits for the callback to deliver a number: the ticked
 * track's index plus one, or 0 when nothing is chosen.
 */
#include <gtest/gtest.h>

#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/host/MusicalSymbolMergeComponent.h"
#include "app/marks/MusicalSymbolViewportContent.h"
#include "app/widgets/tests/DialogTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace DialogTesting;

namespace {

// A score of its own whose marks differ by the tempo, with a note that ends at endClock.
std::unique_ptr<Score> MarkedScore(double tempo, int endClock, int fifths = 0) {
    // Each mark track is emptied before it is filled, so that only the marks added here remain,
    // whatever the constructor put in. With tempo 120 the score holds 120 at clock 0 and 180 at
    // clock 7680.
    auto score = std::make_unique<Score>(nullptr, nullptr, nullptr);
    score->tempoTrack->tree.removeAllChildren(nullptr);
    score->tempoTrack->Add(TempoTrack::MakeEvent(0, tempo), nullptr);
    score->tempoTrack->Add(TempoTrack::MakeEvent(7680, tempo * 1.5), nullptr);
    score->timeSignatureTrack->tree.removeAllChildren(nullptr);
    score->timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr);
    score->keyTrack->tree.removeAllChildren(nullptr);
    score->keyTrack->Add(KeyTrack::MakeEvent(0, 0, fifths), nullptr);
    // The note starts one length before the end, so endClock must be at least 960: for 3840 * 6 =
    // 23040 it runs from 22080 to 23040.
    score->noteTrack.Add(NoteTrack::MakeEvent(endClock - 960, 960, "a", 60, 0, 3, false, false, false, 1, false),
                         nullptr);
    return score;
}

std::vector<std::unique_ptr<Score>> ThreeScores() {
    std::vector<std::unique_ptr<Score>> scores;
    scores.push_back(MarkedScore(120.0, 3840 * 6));
    scores.push_back(MarkedScore(90.0, 3840 * 30, 2));
    scores.push_back(MarkedScore(150.0, 3840 * 3, -3));
    return scores;
}

const std::vector<juce::String> kThreeNames{"Lead", "Harmony", "Chorus"};

// The dialog over the window, its result once it has closed.
struct MergeRun {
    // The callback writes through this, so the run must stay where it is until the dialog has
    // answered. The content is looked up while the dialog is open, and the tests use it only until
    // it closes.
    MergeRun(TestWindow& window, std::vector<juce::String> names, std::vector<std::unique_ptr<Score>> scores) {
        AskForMarkTrack(window, std::move(names), std::move(scores), [this](int value) { result = value; });
        content = ContentOfShownDialog<MusicalSymbolMergeComponent>();
    }
    // Handles messages until the callback has replaced the initial -1, which no answer uses; a
    // returned -1 therefore means that none arrived.
    int Result() {
        TestWindow::PumpUntil([this] { return result != -1; });
        return result;
    }
    MusicalSymbolMergeComponent* content = nullptr;
    int result = -1;
};

// Null when the viewport shows nothing or a component of another type, so callers check it before
// use.
const MusicalSymbolViewportContent* Previewed(MusicalSymbolMergeComponent& merge) {
    return dynamic_cast<const MusicalSymbolViewportContent*>(merge.GetPreview().GetViewport().getViewedComponent());
}

}  // namespace

TEST(MusicalSymbolMerge, TheFirstTrackIsTickedAndPreviewedInA500PixelWideDialog) {
    MusicalSymbolMergeComponent merge(kThreeNames, ThreeScores());
    ASSERT_EQ(merge.GetNumTrackButtons(), 3);
    EXPECT_EQ(merge.GetTrackButton(2).getButtonText(), "Chorus");
    EXPECT_EQ(merge.GetTrackButton(0).getRadioGroupId(), 0x3000);
    EXPECT_TRUE(merge.GetTrackButton(0).getToggleState());
    EXPECT_FALSE(merge.GetTrackButton(1).getToggleState());
    EXPECT_EQ(merge.GetPreview().GetScore(), merge.GetScore(0));
    const int thickness = merge.GetPreview().GetViewport().getScrollBarThickness();
    EXPECT_EQ(merge.getWidth(), 500);
    // Three rows of 30 make 90, so here the preview with its scroll bar sets the height.
    EXPECT_EQ(merge.getHeight(), 105 + std::max(90, thickness + 90));
    ASSERT_NE(Previewed(merge), nullptr);
    EXPECT_EQ(Previewed(merge)->getWidth(), MusicalSymbolViewportContent::WidthForEndClock(3840 * 6));
    EXPECT_EQ(merge.GetCaption().getText(), "Track to load tempo, time signature, and key signature");

    // The margins are 15: the preview ends at 250 + 235 = 485, as does Cancel at 405 + 80. The
    // second button lies one row below the first, at 45 + 30 = 75.
    const int h = merge.getHeight();
    EXPECT_EQ(merge.GetCaption().getBounds(), juce::Rectangle<int>(15, 15, 470, 30));
    EXPECT_EQ(merge.GetTrackButton(1).getBounds(), juce::Rectangle<int>(30, 75, 220, 30));
    EXPECT_EQ(merge.GetPreview().getBounds(), juce::Rectangle<int>(250, 45, 235, thickness + 90));
    // These bounds are relative to the preview, whose first 60 pixels stay outside the viewport.
    EXPECT_EQ(merge.GetPreview().GetViewport().getBounds(), juce::Rectangle<int>(60, 0, 175, thickness + 90));
    EXPECT_EQ(merge.GetOkButton().getBounds(), juce::Rectangle<int>(310, h - 45, 80, 30));
    EXPECT_EQ(merge.GetCancelButton().getBounds(), juce::Rectangle<int>(405, h - 45, 80, 30));

    // More tracks than the preview is high: the buttons set the height.
    std::vector<juce::String> names;
    std::vector<std::unique_ptr<Score>> scores;
    for (int i = 0; i < 6; ++i) {
        names.push_back("Track " + juce::String(i));
        scores.push_back(MarkedScore(100.0 + i, 3840));
    }
    MusicalSymbolMergeComponent tall(std::move(names), std::move(scores));
    // Six rows of 30 give 180, hence a height of 285 as long as the scroll bar is no thicker than
    // 90.
    EXPECT_EQ(tall.getHeight(), 105 + std::max(180, thickness + 90));
}

TEST(MusicalSymbolMerge, ClicksPickTheTrackAndTheButtonsEndTheDialog) {
    struct Case {
        int click;  // -1: none
        const char* closedBy;
        int result;
    };
    // Ticking index 2 and pressing OK gives 3, and OK without a click gives 1 for the first track.
    // Cancelling or closing gives 0 even after another track was ticked.
    const Case cases[] = {{2, "ok", 3}, {-1, "ok", 1}, {1, "cancel", 0}, {1, "close", 0}};
    for (const auto& c : cases) {
        // A juce::String makes the comparisons below compare text, not pointers.
        const juce::String closedBy = c.closedBy;
        SCOPED_TRACE(juce::String(c.click) + " " + closedBy);
        TestWindow window(1000, 700);
        MergeRun run(window, kThreeNames, ThreeScores());
        ASSERT_NE(run.content, nullptr);
        auto& merge = *run.content;
        EXPECT_EQ(ShownDialog()->getName(), "Musical Symbol Merge Setting");
        if (c.click >= 0) {
            ClickThroughPeer(merge.GetTrackButton(c.click));
            EXPECT_TRUE(merge.GetTrackButton(c.click).getToggleState());
            EXPECT_FALSE(merge.GetTrackButton(0).getToggleState());
            EXPECT_EQ(merge.GetPreview().GetScore(), merge.GetScore(c.click)) << "the preview follows the tick";
        }
        // Escape leaves the question open.
        KeyThroughPeer(merge, juce::KeyPress(juce::KeyPress::escapeKey));
        ASSERT_NE(ShownDialog(), nullptr);
        if (closedBy == "ok") ClickThroughPeer(merge.GetOkButton());
        if (closedBy == "cancel") ClickThroughPeer(merge.GetCancelButton());
        if (closedBy == "close") ShownDialog()->closeButtonPressed();
        ASSERT_TRUE(DialogGone());
        EXPECT_EQ(run.Result(), c.result);
    }
}

// With nothing to tick, OK gives the same 0 as Cancel, so a caller needs no separate case for an
// empty list.
TEST(MusicalSymbolMerge, WithoutTracksOkEndsWithZero) {
    TestWindow window(1000, 700);
    MergeRun run(window, {}, {});
    ASSERT_NE(run.content, nullptr);
    EXPECT_EQ(run.content->GetNumTrackButtons(), 0);
    EXPECT_EQ(run.content->GetPreview().GetScore(), nullptr);
    ClickThroughPeer(run.content->GetOkButton());
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(run.Result(), 0);
}

TEST(MusicalSymbolMerge, Screenshots) {
    for (const bool dark : {true, false}) {
        TestWindow window(1000, 700, dark);
        MergeRun run(window, kThreeNames, ThreeScores());
        ASSERT_NE(run.content, nullptr);
        ClickThroughPeer(run.content->GetTrackButton(1));
        EXPECT_TRUE(SaveScreenshot(SnapshotOfWindow(*ShownDialog()),
                                   juce::String("musical-symbol-merge-") + (dark ? "dark" : "light")));
        // The dialog is closed and gone before the window is destroyed, so the next colour mode
        // starts without one.
        ClickThroughPeer(run.content->GetCancelButton());
        ASSERT_TRUE(DialogGone());
    }
}

}  // namespace cantelo
