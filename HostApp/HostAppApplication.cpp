#include "HostApp/HostAppApplication.h"

#include "HostApp/SplashImage.h"
#include "app/common/AppVersion.h"
#include "app/common/CommandLine.h"
#include "app/host/MainWindow.h"

HostAppApplication::HostAppApplication() = default;
HostAppApplication::~HostAppApplication() = default;

const juce::String HostAppApplication::getApplicationName() { return "Cantelo"; }

const juce::String HostAppApplication::getApplicationVersion() { return kApplicationVersion; }

void HostAppApplication::initialise(const juce::String& commandLine) {
    // A second launch of this user's program ends without a window; the running one
    // keeps its project.
    holdsInstanceLock = instanceLock.Enter(std::chrono::milliseconds(0));
    if (!holdsInstanceLock) {
        quit();
        return;
    }
    const juce::Image image = MakeSplashImage();
    splash = new juce::SplashScreen("Welcome to Cantelo!", image, true);
    splash->setOpaque(!image.hasAlphaChannel());
    const juce::String projectPath = ParseCommandLineFile(commandLine);
    commandManager.registerAllCommandsForTarget(this);
    mainWindow = std::make_unique<MainWindow>(getApplicationName(), projectPath, commandManager);
    splash->deleteAfterDelay(juce::RelativeTime(), false);
    splash = nullptr;
}

void HostAppApplication::shutdown() {
    commandManager.clearCommands();
    mainWindow.reset();
    if (holdsInstanceLock) instanceLock.Exit();
    holdsInstanceLock = false;
}

void HostAppApplication::systemRequestedQuit() {
    if (mainWindow == nullptr || mainWindow->MayQuit()) quit();
}
