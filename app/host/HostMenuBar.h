#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The main window's menu bar. A click on a title opens its menu at the press, and the
// same press asks the window manager to activate the window; some window managers
// answer with a configure notice for the unchanged window, which the framework takes
// for a title-bar drag and closes every open menu on. A menu that closes so, before
// the user could have done anything (no item chosen, no press or key since, the pointer
// still on its title, the program still in front, sooner after the press than a person
// reads the menu), is opened again once.
class HostMenuBar : public juce::MenuBarComponent, private juce::KeyListener {
public:
    static constexpr juce::uint32 kSettleMilliseconds = 1000;

    explicit HostMenuBar(juce::MenuBarModel* model);
    ~HostMenuBar() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void handleCommandMessage(int chosenItem) override;

    // How many menus were opened again after closing on their own.
    int GetReopenCount() const { return reopenCount; }

private:
    int TitleAt(juce::Point<int> position) const;
    // An open menu takes the keys while it is up (its window is the modal one); the bar
    // hears them first, so that a menu closed by a key is never taken for one that
    // closed on its own. Once the menu has closed, the keys go to the window again (to
    // its focused component, or to the window itself): the bar hears those too, as a key
    // pressed straight after the click may arrive after the window manager closed the
    // menu but before the bar would open it again.
    void ListenToOpenMenu();
    void StopListeningToMenu();
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    int pressedTitle = -1;
    juce::Time pressTime;
    juce::uint32 openedAt = 0;
    bool reopened = false;
    bool keyPressedSince = false;
    int reopenCount = 0;
    juce::Component::SafePointer<juce::Component> heardMenu;
    juce::Component::SafePointer<juce::Component> heardWindow;
};

}  // namespace cantelo
