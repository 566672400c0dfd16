/*
 * Assembles the main window around its content, and takes it apart again in an order that leaves
 * no dangling pointers. Both constructors end in SetUp, which installs the menu bar and content,
 * opens the project, shows the window, restores its saved place, applies the colour filter and
 * finally registers the commands and loads the key map. The content may be null, so code that
 * needs the main component fetches it through GetMainComponent and tests the result.
 */
#include "app/host/MainWindow.h"

#include "app/common/Config.h"
#include "app/common/StartUpSettings.h"
#include "app/host/HostMenuBar.h"
#include "app/host/MainComponent.h"
#include "app/host/WindowPlacement.h"

namespace cantelo {

MainWindow::MainWindow(const juce::String& name, const juce::String& projectPath,
                       juce::ApplicationCommandManager& commands)
    : MainWindow(name, projectPath, commands, std::make_unique<MainComponent>(commands, StartsWithNewProject(projectPath))) {}

MainWindow::MainWindow(const juce::String& name, const juce::String& projectPath, juce::ApplicationCommandManager& commands,
                       std::unique_ptr<MainComponent> content)
    : juce::DocumentWindow(name,
                           juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                               juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::allButtons, true),
      commandManager(commands) {
    SetUp(std::move(content), projectPath);
}

// The default project is built unless the command line names something that is not a
// file; a project file named is opened over it.
bool MainWindow::StartsWithNewProject(const juce::String& projectPath) {
    // An empty path and an existing absolute file give true; a relative path or a missing file
    // gives false. The absolute test comes first because juce::File expects a full path.
    return projectPath.isEmpty() || (juce::File::isAbsolutePath(projectPath) && juce::File(projectPath).existsAsFile());
}

void MainWindow::SetUp(std::unique_ptr<MainComponent> content, const juce::String& projectPath) {
    const juce::Component::SafePointer<MainWindow> self(this);
    shortcutBlocker = std::make_unique<ApplicationShortcutBlocker>(*commandManager.getKeyMappings(), [self] {
        return self != nullptr && self->GetMainComponent() == nullptr;
    });
    // The window does not own its key listeners, so the destructor removes this one before
    // destroying it.
    addKeyListener(shortcutBlocker.get());
    setUsingNativeTitleBar(true);
    // The menu bar first, so that the window grows around it and the content.
    if (content != nullptr) {
        setMenuBar(this);
        // Replaces the standard bar that setMenuBar has just made; the window owns the new one.
        setMenuBarComponent(new HostMenuBar(this));
    }
    setContentOwned(content.release(), true);
    if (auto* main = GetMainComponent()) {
        main->GetProject().OpenProjectFile(projectPath);
        main->UpdateWindowTitle();
    }
    setResizable(true, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    inputWake = std::make_unique<QueuedInputWake>(*this);
    if (GetMainComponent() != nullptr) {
        const juce::BorderSize<int> border = getContentComponentBorder();
        // With a border of 24 this gives 24 + 22 + 487 = 533; a native frame of 30 above and 0
        // below raises it to 563.
        int minimumHeight = border.getTopAndBottom() + MainComponent::kStatusBarHeight + kMinimumContentHeight;
        if (auto* peer = getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent()) minimumHeight += frame->getTopAndBottom();
        setResizeLimits(kMinimumWidth, minimumHeight, kMaximumSize, kMaximumSize);
    }
    RestoreWindowState(Config::GetInstance().GetWindowState());
    colourFilter = std::make_unique<ColorAdjustmentFilter>();
    colourFilter->UpdateTables();
    ApplyColorAdjustment();
    // The mapping set takes keys only for registered commands, so this has to precede LoadKeyMap.
    commandManager.registerAllCommandsForTarget(this);
    LoadKeyMap();
}

MainWindow::~MainWindow() {
    inputWake.reset();
    setMenuBar(nullptr);
    commandManager.getKeyMappings()->removeChangeListener(this);
    Config::GetInstance().SetWindowState(getWindowStateAsString());
    // The window holds its effect by plain pointer, so it is detached before the filter is
    // destroyed.
    setComponentEffect(nullptr);
    removeKeyListener(shortcutBlocker.get());
    shortcutBlocker.reset();
    colourFilter.reset();
    // Destroys the main component here, while this object is still a whole MainWindow, instead of
    // in the base class destructor.
    clearContentComponent();
}

MainComponent* MainWindow::GetMainComponent() { return dynamic_cast<MainComponent*>(getContentComponent()); }

bool MainWindow::MayQuit() {
    auto* main = GetMainComponent();
    // Without a main component there is nothing to save, so quitting is allowed.
    return main == nullptr || main->GetProject().ConfirmSaveBeforeQuit();
}

void MainWindow::RestoreWindowState(const juce::String& text) {
    const SavedWindowState state = ParseWindowState(text);
    restoreWindowStateFromString(state.bounds);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getBounds());
    if (display != nullptr) {
        // The window's bounds leave out the native frame, so the frame is taken off the area: 1920
        // x 1040 with a 30-pixel title bar leaves 1920 x 1010, starting 30 lower.
        juce::Rectangle<int> area = display->userArea;
        if (auto* peer = getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent()) area = frame->subtractedFrom(area);
        setBounds(WindowPlacement::KeepInside(getBounds(), area));
    }
    if (state.fullScreen) {
        const juce::Component::SafePointer<MainWindow> self(this);
        // Runs from the message loop after the current call has returned; the window may be gone
        // by then, hence the safe pointer.
        juce::MessageManager::callAsync([self] {
            if (self != nullptr) self->setFullScreen(true);
        });
    }
}

void MainWindow::ApplyColorAdjustment() {
    // A look-and-feel change can arrive before SetUp has created the filter.
    if (colourFilter != nullptr) colourFilter->ApplyUserSettings(*this);
}

void MainWindow::closeButtonPressed() {
    // Only asks the application to quit; the window does not close itself, so a refused quit
    // leaves it open.
    if (auto* application = juce::JUCEApplicationBase::getInstance()) application->systemRequestedQuit();
}

void MainWindow::lookAndFeelChanged() {
    juce::DocumentWindow::lookAndFeelChanged();
    ApplyColorAdjustment();
    // The bar reads its names later, after the main component has installed the
    // translations of a newly chosen language.
    menuItemsChanged();
}

}  // namespace cantelo
