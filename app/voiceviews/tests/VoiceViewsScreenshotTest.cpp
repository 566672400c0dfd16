/*
 * Renders the speaker box, its open voice list and its version menu in a test window and saves the
 * pictures as PNG files, once dark and once light. Each pass builds its own VoiceLibraryRig and
 * window, pumps messages until the awaited state has come up, and only then takes the snapshot.
 * Apart from one pixel comparison, the checks are that those states are reached; the look itself
 * is left to whoever opens the pictures.
 */
#include <gtest/gtest.h>

#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/voiceviews/VoiceItemComponent.h"
#include "app/voiceviews/tests/VoiceViewsTestSupport.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

using namespace voiceviews_test;

namespace {

juce::String ModeName(bool dark) { return dark ? "dark" : "light"; }

juce::Image Area(TestWindow& window, juce::Rectangle<int> area) {
    return window.createComponentSnapshot(area, true, 1.0f);
}

}  // namespace

TEST(VoiceViewsScreenshots, TheBoxWithAVoiceWithoutOneAndWithAnEmptyCatalogue) {
    for (const bool dark : {true, false}) {
        VoiceLibraryRig rig;
        TestWindow window(1280, 800, dark);
        const juce::Font font("Arial", 16.0f, juce::Font::plain);
        SpeakerSelectionBox withVoice(*rig.owner, rig.seven.speakers, rig.seven.anna12, font);
        SpeakerSelectionBox without(*rig.owner, rig.seven.speakers, std::nullopt, font);
        SpeakerSelectionBox empty(*rig.owner, {}, std::nullopt, font);
        withVoice.setBounds(40, 40, 200, 58);
        without.setBounds(40, 240, 200, 58);
        empty.setBounds(40, 560, 200, 58);
        window.addAndMakeVisible(withVoice);
        window.addAndMakeVisible(empty);
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return empty.GetHint() != nullptr; }));
        TestWindow::Pump(300);
        WriteScreenshot(Area(window, {0, 0, 320, 140}), "box-with-voice-" + ModeName(dark));
        WriteScreenshot(Area(window, {0, 400, 640, 260}), "box-empty-catalogue-" + ModeName(dark));
        // Joins the window only after the first two pictures are written, so neither this box nor
        // its hint can appear in them.
        window.addAndMakeVisible(without);
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return without.GetHint() != nullptr; }));
        TestWindow::Pump(300);
        WriteScreenshot(Area(window, {0, 160, 640, 300}), "box-without-voice-hint-" + ModeName(dark));
        // The emptied catalogue says so.
        const juce::Image image = empty.createComponentSnapshot(empty.getLocalBounds(), true, 1.0f);
        // Both samples lie in column 100: y 29 is the middle of the 58 pixel height, y 5 is near
        // the top edge. A box painted in one flat colour would fail here.
        EXPECT_NE(image.getPixelAt(100, 29), image.getPixelAt(100, 5));
    }
}

TEST(VoiceViewsScreenshots, TheOpenListWithADownloadInProgressAndAVersionMenu) {
    for (const bool dark : {true, false}) {
        // 25 ms after each of about 200 pieces makes the transfer last some five seconds, so it is
        // still running when 20 percent is reached.
        VoiceLibraryRig rig(25);
        TestWindow window(1280, 800, dark);
        SpeakerSelectionBox box(*rig.owner, rig.seven.speakers, rig.seven.anna12, juce::Font(16.0f));
        box.setBounds(40, 40, 200, 58);
        window.addAndMakeVisible(box);
        rig.owner->box = &box;
        TestWindow::Pump();
        window.Click(box);
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return OpenList(box) != nullptr; }));
        SpeakerItemComponent* chiara = nullptr;
        for (const auto& row : OpenList(box)->GetContent().GetItems())
            if (row->GetSpeaker().speakerName == "Chiara") chiara = row.get();
        ASSERT_NE(chiara, nullptr);
        window.Click(chiara->GetDownloadButton());
        // The list has to ask the owner for the percentage before an entry appears, hence the
        // check for an empty vector before back().
        ASSERT_TRUE(TestWindow::PumpUntil([&] {
            return !rig.owner->percentsShown.empty() && rig.owner->percentsShown.back() >= 20;
        }, 10000));
        window.MouseMove(*chiara, {30, 10});  // Chiara's row under the mouse
        TestWindow::Pump(100);
        WriteScreenshot(window.Snapshot(), "voice-list-downloading-" + ModeName(dark));

        SpeakerItemComponent* anna = OpenList(box)->GetContent().GetItems().front().get();
        window.Click(anna->GetVersionButton());
        // Anna has two versions, so two items are expected. The menu has a window of its own,
        // which is why the whole desktop is searched.
        ASSERT_TRUE(TestWindow::PumpUntil([] { return FindShown<VoiceItemComponent>().size() == 2; }));
        TestWindow::Pump(300);
        WriteScreenshot(window.Snapshot(), "version-menu-" + ModeName(dark));
        juce::PopupMenu::dismissAllActiveMenus();
        box.CloseVoiceList();
        // The rig outlives the box, and a download finishing later would otherwise refresh a
        // destroyed box.
        rig.owner->box = nullptr;
        TestWindow::Pump();
    }
}

}  // namespace cantelo
