#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// A popup-menu item for a flag that a multiple selection holds for none, all or
// some of its items: a tick for all, a short bar for some.
class TriStatePopupMenuComponent : public juce::PopupMenu::CustomComponent {
public:
    enum State { Off = 0, On = 1, Mixed = 2 };

    explicit TriStatePopupMenuComponent(State state);
    ~TriStatePopupMenuComponent() override;

    // A ready item whose click reports the state it chooses: Off for an On item, On for
    // an Off item, and for a Mixed item On when mixedChoosesOn is set, else Off.
    static juce::PopupMenu::Item MakeItem(const juce::String& text, State state, bool mixedChoosesOn,
                                          std::function<void(State)> callback);
    static State NextState(State state, bool mixedChoosesOn);

    State GetState() const { return state; }

    void paint(juce::Graphics&) override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;

private:
    const State state;
};

}  // namespace cantelo
