/*
 * Shows the real notice box on the desktop and drives it through the message loop: it waits for
 * the box, checks its text, single button and modal state, saves a picture of it and closes it by
 * its button. It needs a display and must run on the message thread.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/processor/SubstituteVoiceNotice.h"

namespace cantelo {

namespace {

// The first alert window on the desktop, or null when there is none.
juce::AlertWindow* FindNotice() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i))) return alert;
    return nullptr;
}

// The time-out is for a hang only: a loaded machine may take seconds to show the box.
void PumpUntil(const std::function<bool()>& condition) {
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    // Messages are dispatched in slices of 10 ms between checks. Running out of time is not
    // reported here, so callers test the condition again afterwards.
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

}  // namespace

TEST(SubstituteVoiceNotice, AnInformationBoxThatDoesNotWaitAndClosesWithItsButton) {
    // A box left open earlier would be mistaken for the one under test.
    ASSERT_EQ(FindNotice(), nullptr);
    ShowSubstituteVoiceNotice();  // returns at once: the box is asynchronous
    PumpUntil([] { return FindNotice() != nullptr && FindNotice()->isShowing(); });
    juce::AlertWindow* notice = FindNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getName(), "Cantelo");
    EXPECT_EQ(notice->getDescription(),
              "Cantelo. This track is assigned a different voice library because the voice library does not exist in the "
              "current environment.");
    EXPECT_EQ(notice->getNumButtons(), 1);
    EXPECT_TRUE(notice->isCurrentlyModal());

    const juce::Image shot = notice->createComponentSnapshot(notice->getLocalBounds(), true, 1.0f);
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots");
    folder.createDirectory();
    juce::FileOutputStream out(folder.getChildFile("substitute_voice_notice.png"));
    // JUCE opens an existing file for appending, so an older picture has to be cut away first.
    out.setPosition(0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream(shot, out);

    auto* ok = dynamic_cast<juce::Button*>(notice->getChildComponent(0));
    for (int i = 0; ok == nullptr && i < notice->getNumChildComponents(); ++i)
        ok = dynamic_cast<juce::Button*>(notice->getChildComponent(i));
    ASSERT_NE(ok, nullptr);
    // The click is delivered later as a message, hence the pumping until the box is gone.
    ok->triggerClick();
    PumpUntil([] { return FindNotice() == nullptr; });
    EXPECT_EQ(FindNotice(), nullptr);
}

}  // namespace cantelo
