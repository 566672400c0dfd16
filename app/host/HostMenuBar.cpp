#include "app/host/HostMenuBar.h"

HostMenuBar::HostMenuBar(juce::MenuBarModel* model) : juce::MenuBarComponent(model) {}

// The bar's titles are its children, in the menus' order.
int HostMenuBar::TitleAt(juce::Point<int> position) const {
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (getChildComponent(i)->getBounds().contains(position)) return i;
    return -1;
}

void HostMenuBar::mouseDown(const juce::MouseEvent& event) {
    const juce::MouseEvent own = event.getEventRelativeTo(this);
    pressedTitle = TitleAt(own.getPosition());
    pressTime = event.eventTime;
    openedAt = juce::Time::getMillisecondCounter();
    reopened = false;
    juce::MenuBarComponent::mouseDown(event);
}

void HostMenuBar::handleCommandMessage(int chosenItem) {
    juce::MenuBarComponent::handleCommandMessage(chosenItem);
    if (chosenItem != 0 || reopened || pressedTitle < 0) return;
    const bool soon = juce::Time::getMillisecondCounter() - openedAt < kSettleMilliseconds;
    const bool noPressSince = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime() <= pressTime;
    const bool stillOnTitle = TitleAt(getMouseXYRelative()) == pressedTitle;
    const bool noKey = !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::escapeKey);
    if (!soon || !noPressSince || !stillOnTitle || !noKey || !juce::Process::isForegroundProcess()) return;
    reopened = true;
    ++reopenCount;
    showMenu(pressedTitle);
}
