/*
 * Stresses one progress overlay from two threads: a worker calls SetDone without pause while the
 * message thread paints, toggles visibility and dispatches messages for 60 rounds. The closing
 * checks ask only that progress stays within 0 to 1, as the last value depends on timing.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <thread>

#include "app/look/LookAndFeel_NW.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

// A worker reports progress while the message thread shows, hides and paints the
// overlay and delivers the posted repaints.
TEST(ProgressComponentThreads, WorkerUpdatesWhileTheMessageThreadPaints) {
    const juce::ScopedJuceInitialiser_GUI juce;
    LookAndFeel_NW look(true);
    {
        ProgressComponent progress;
        progress.setLookAndFeel(&look);
        progress.setBounds(0, 0, 320, 240);
        progress.Start(100000, 1, "Working");
        progress.setVisible(true);

        std::atomic<bool> stop{false};
        std::thread worker([&] {
            // Counts from 0 to 100000 and wraps to 0, so it never exceeds the 100000 passed to
            // Start.
            for (juce::uint64 done = 0; !stop.load(); done = (done + 1) % 100001) progress.SetDone(done);
        });

        juce::Image image(juce::Image::ARGB, 320, 240, true);
        for (int round = 0; round < 60; ++round) {
            {
                juce::Graphics g(image);
                progress.paintEntireComponent(g, true);
            }
            // Hidden in rounds 0, 3, 6 and so on, shown in the other two of each three.
            progress.setVisible(round % 3 != 0);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
        stop = true;
        // The worker uses progress, so it must end before progress is destroyed.
        worker.join();
        EXPECT_GE(progress.GetProgress(), 0.0);
        EXPECT_LE(progress.GetProgress(), 1.0);
        progress.setLookAndFeel(nullptr);
    }
}

}  // namespace cantelo
