#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The plug-in song editor's dialog layer: a translucent layer over the whole content
// that shows one dialog component at a time, centred, with a close button in its
// top-right corner.
class DialogBasePanel : public juce::Component {
public:
    static constexpr juce::uint8 kLayerAlpha = 0x99;

    DialogBasePanel();
    ~DialogBasePanel() override;

    // Shows the component in place of the one shown; an owned component is deleted when
    // it is replaced or the panel goes. Null shows nothing.
    void SetContent(juce::Component* component, bool owned = true);
    juce::Component* GetContent() const { return content; }
    juce::ShapeButton& GetCloseButton() { return closeButton; }
    // Hides the layer; the dialog stays set until the next one.
    void Close();

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void DropContent();

    juce::ShapeButton closeButton;
    juce::Component* content = nullptr;
    bool ownsContent = true;
    int contentWidth = 0;
    int contentHeight = 0;
};

}  // namespace cantelo
