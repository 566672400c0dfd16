#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/ProcessLock.h"

class MainWindow;

// The host program: one main window, the program's command manager, and the splash
// shown while the window is built.
class HostAppApplication : public juce::JUCEApplication {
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
    cantelo::platform::ProcessLock instanceLock{"Cantelo_instance"};
    bool holdsInstanceLock = false;
    std::unique_ptr<MainWindow> mainWindow;
    juce::SplashScreen* splash = nullptr;
    juce::ApplicationCommandManager commandManager;
};
