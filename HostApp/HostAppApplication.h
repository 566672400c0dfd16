#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class MainWindow;

// The host program: one main window, the program's command manager, and the splash
// shown while the window is built.
class HostAppApplication : public juce::JUCEApplication {
public:
    HostAppApplication();
    ~HostAppApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return false; }
    // The running program keeps its project: a second launch's file is not opened.
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<MainWindow> mainWindow;
    juce::SplashScreen* splash = nullptr;
    juce::ApplicationCommandManager commandManager;
};
