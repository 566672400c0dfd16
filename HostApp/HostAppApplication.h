#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/ProcessLock.h"

namespace cantelo {

class MainWindow;

// The host program: one main window, the program's command manager, and the splash
// shown while the window is built.
class HostAppApplication : public juce::JUCEApplication, private juce::Timer {
public:
    HostAppApplication();
    ~HostAppApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // One instance per user, through a lock of the user's own (initialise); JUCE's own is
    // a machine-wide file that another user can hold to keep everyone's program from
    // starting, so it is not used.
    bool moreThanOneInstanceAllowed() override { return true; }
    // The running program keeps its project: a second launch's file is not opened.
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    // Takes the splash away once the program runs, and paints the whole window again:
    // the part the splash covered was otherwise left to the window system's notice
    // that it is uncovered, and on a busy machine that part could stay unpainted (black)
    // until something in it changed.
    void timerCallback() override;

    cantelo::platform::ProcessLock instanceLock{"Cantelo_instance"};
    bool holdsInstanceLock = false;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<juce::SplashScreen> splash;
    juce::ApplicationCommandManager commandManager;
};

}  // namespace cantelo
