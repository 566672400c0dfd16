/*
 * Opens a menu again, once per press, if it closes without a choice right after the press that
 * opened it. mouseDown notes the press and listens for keys; handleCommandMessage uses those notes
 * to tell such a closing from one the user meant.
 */
#include "app/host/HostMenuBar.h"

namespace cantelo {

HostMenuBar::HostMenuBar(juce::MenuBarModel* model) : juce::MenuBarComponent(model) {}

// Components still holding this listener would otherwise call a destroyed object.
HostMenuBar::~HostMenuBar() { StopListeningToMenu(); }

// The bar's titles are its children, in the menus' order.
int HostMenuBar::TitleAt(juce::Point<int> position) const {
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (getChildComponent(i)->getBounds().contains(position)) return i;
    return -1;
}

void HostMenuBar::ListenToOpenMenu() {
    StopListeningToMenu();
    heardMenu = juce::Component::getCurrentlyModalComponent();
    if (heardMenu != nullptr) heardMenu->addKeyListener(this);
    heardWindow = juce::Component::getCurrentlyFocusedComponent();
    // With no focus, or focus in the menu itself, the top-level window is heard instead.
    if (heardWindow == nullptr || heardWindow == heardMenu) heardWindow = getTopLevelComponent();
    if (heardWindow != nullptr && heardWindow != heardMenu) heardWindow->addKeyListener(this);
}

void HostMenuBar::StopListeningToMenu() {
    if (heardMenu != nullptr) heardMenu->removeKeyListener(this);
    if (heardWindow != nullptr && heardWindow != heardMenu) heardWindow->removeKeyListener(this);
    heardMenu = nullptr;
    heardWindow = nullptr;
}

// Noted only: the menu still acts on the key.
bool HostMenuBar::keyPressed(const juce::KeyPress&, juce::Component*) {
    keyPressedSince = true;
    return false;
}

void HostMenuBar::mouseDown(const juce::MouseEvent& event) {
    // The event may come from a title, so its position is converted to the bar's coordinates.
    const juce::MouseEvent own = event.getEventRelativeTo(this);
    pressedTitle = TitleAt(own.getPosition());
    pressTime = event.eventTime;
    openedAt = juce::Time::getMillisecondCounter();
    reopened = false;
    keyPressedSince = false;
    // The notes above are reset first because this call opens the menu; listening must wait until
    // it is open.
    juce::MenuBarComponent::mouseDown(event);
    if (pressedTitle >= 0) ListenToOpenMenu();
}

void HostMenuBar::handleCommandMessage(int chosenItem) {
    juce::MenuBarComponent::handleCommandMessage(chosenItem);
    if (chosenItem != 0 || reopened || pressedTitle < 0 || keyPressedSince) return;
    const bool soon = juce::Time::getMillisecondCounter() - openedAt < kSettleMilliseconds;
    // A later press means the user clicked to close the menu.
    const bool noPressSince = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime() <= pressTime;
    const bool stillOnTitle = TitleAt(getMouseXYRelative()) == pressedTitle;
    if (!soon || !noPressSince || !stillOnTitle || !juce::Process::isForegroundProcess()) return;
    // Set before showing, so a second closing is left alone.
    reopened = true;
    ++reopenCount;
    showMenu(pressedTitle);
}

}  // namespace cantelo
