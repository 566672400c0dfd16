#include "HostApp/HostAppApplication.h"

#include "HostApp/SplashImage.h"
#include "app/common/AppVersion.h"
#include "app/common/CommandLine.h"
#include "app/host/MainWindow.h"

namespace cantelo {

namespace {
// The splash goes at the program's first turn of its message loop after this.
constexpr int kSplashRemovalMilliseconds = 50;
}  // namespace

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
    splash = std::make_unique<juce::SplashScreen>("Welcome to Cantelo!", image, true);
    splash->setOpaque(!image.hasAlphaChannel());
    const juce::String projectPath = ParseCommandLineFile(commandLine);
    commandManager.registerAllCommandsForTarget(this);
    mainWindow = std::make_unique<MainWindow>(getApplicationName(), projectPath, commandManager);
    startTimer(kSplashRemovalMilliseconds);
}

void HostAppApplication::timerCallback() {
    stopTimer();
    splash.reset();
    if (mainWindow != nullptr) mainWindow->repaint();
}

void HostAppApplication::shutdown() {
    stopTimer();
    splash.reset();
    commandManager.clearCommands();
    mainWindow.reset();
    if (holdsInstanceLock) instanceLock.Exit();
    holdsInstanceLock = false;
}

void HostAppApplication::systemRequestedQuit() {
    if (mainWindow == nullptr || mainWindow->MayQuit()) quit();
}

}  // namespace cantelo
