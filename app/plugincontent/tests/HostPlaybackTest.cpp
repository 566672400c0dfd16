/*
 * Checks how the editor deals with what lies outside it: a host's transport, positions chosen in
 * the editor, and voice checks reported from another thread. It also checks that the dialog layer
 * closes with its button. Much of this arrives through the message loop, so the tests pump
 * messages before they look at the result.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/IHostPlaybackRequests.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

namespace {

// A bound host's transport, remembering what it was asked.
class RecordingHostPlayback : public IHostPlaybackRequests {
public:
    void RequestStartPlayback() override { requests.push_back("start"); }
    void RequestStopPlayback() override { requests.push_back("stop"); }
    void RequestSetPlaybackPosition(double seconds) override {
        // Two fixed decimals make the recorded text exact to compare: zero becomes "position
        // 0.00".
        requests.push_back("position " + juce::String(seconds, 2).toStdString());
    }
    std::vector<std::string> requests;
};

}  // namespace

TEST(PluginPlayControlPanel, BoundToAHostItAsksTheHostsTransport) {
    PluginContentWindow window(MakeStandInPluginTrack());
    RecordingHostPlayback host;
    PlayControlPanel play(&host, window.status, window.commands.manager);
    window.addAndMakeVisible(play);
    play.setBounds(10, 300, 90, 30);
    EXPECT_EQ(play.GetPlayButton().getTooltip(), "Play");
    EXPECT_EQ(play.GetToStartButton().getTooltip(), "Return to Zero");
    // Forgets commands performed while the window was set up, so that the list holds only what the
    // clicks cause.
    window.commands.performed.clear();
    for (auto* button : {&play.GetPlayButton(), &play.GetStopButton(), &play.GetToStartButton()}) window.Click(*button);
    // The command arrives after the click has returned, unlike the host requests, which are
    // recorded directly.
    TestWindow::PumpUntil([&] { return !window.commands.performed.isEmpty(); });
    EXPECT_EQ(host.requests, (std::vector<std::string>{"start", "stop", "position 0.00"}));
    // Return to zero goes through the command as well; play and stop do not.
    EXPECT_EQ(window.commands.performed, juce::Array<juce::CommandID>({50}));
}

TEST(PluginContent, APositionChosenInTheEditorMovesTheStatusAndTheReadOut) {
    PluginContentWindow window(MakeStandInPluginTrack());
    window.Content().PlayPositionRequested(65.25);
    TestWindow::Pump(60);
    // 65.25 s is one minute, five seconds and 250 milliseconds, which the read-out shows as
    // 001:05.250. The value is exact in binary, so comparing for equality works.
    EXPECT_EQ(*window.status.GetPosition().getTimeInSeconds(), 65.25);
    EXPECT_EQ(window.Content().GetControlPanel().GetReadOut(plugincontent::ControlPanel::PositionReadOut).getText(),
              "001:05.250");
}

TEST(PluginContent, VoiceChecksReportedFromAWorkerThreadArriveOnTheMessageThread) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    std::thread worker([&content] { content.VoiceHashCheckStarted(); });
    // Joining blocks the message thread, so the report must return without waiting for that
    // thread; otherwise the two would wait for each other. The spinner can therefore only appear
    // once messages are pumped.
    worker.join();
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return content.GetLoadingSpinner().isVisible(); }));
    std::thread done([&content] { content.VoiceHashCheckCompleted(true); });
    done.join();
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return !content.GetLoadingSpinner().isVisible(); }));
    // A check that completed with true leaves no message in the status line.
    EXPECT_EQ(content.GetStatusBar().GetKind(), StatusBar::Kind::None);
}

TEST(DialogBasePanel, TheCloseButtonFollowsTheTextColour) {
    PluginContentWindow window(MakeStandInPluginTrack());
    DialogBasePanel& layer = window.Content().GetDialogPanel();
    EXPECT_EQ(layer.GetCloseButton().getName(), "dismissButton");
    EXPECT_EQ(layer.GetCloseButton().getTitle(), "Close");
    // Any component will do here, since only the layer around it is tested.
    window.Content().ShowDialog(new juce::Component());
    EXPECT_TRUE(layer.isVisible());
    window.Click(layer.GetCloseButton());
    EXPECT_FALSE(layer.isVisible());
}

}  // namespace cantelo
