#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace cantelo {

// A palette of phoneme buttons for one language, twelve to a row and centred. A
// click broadcasts the button's text as an action message; the panel knows nothing
// about notes. Its owner decides where and when it shows. Message thread only.
class PhonemePanel : public juce::Component, public juce::ActionBroadcaster {
public:
    static constexpr int kButtonSize = 40;
    static constexpr int kButtonsPerRow = 12;

    PhonemePanel();
    ~PhonemePanel() override;

    // Replaces the buttons with the phonemes of the language and then its suffix marks
    // (a voice-language id); an id without a table leaves the panel empty.
    void SetVoiceLanguageID(int languageId);
    // The height the grid needs: 40 pixels for each row of twelve buttons.
    int GetRequiredHeight() const { return RequiredHeight(GetNumButtons()); }
    static int RequiredHeight(int buttonCount);
    int GetNumButtons() const { return static_cast<int>(buttons.size()); }
    juce::TextButton* GetButton(int index) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void AddButton(const juce::String& text);

    std::vector<std::unique_ptr<juce::TextButton>> buttons;
};

}  // namespace cantelo
