#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class ControlPanelStatus;
class NWSingerWrapper;

// The small pop-up of a song track's lyric language: the language new notes get,
// whether Latin letters of a Japanese track are read as romaji, and whether English
// or French lyrics are split over notes by themselves. It acts on the track and on
// the editor's control status directly; both must outlive it.
class LanguageSettingComponent : public juce::Component {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 185;

    // What the options show for a language code and the track's romaji mode.
    struct Options {
        bool romajiShown;
        bool autoSplitShown;
        const char* autoSplitText;  // untranslated; null keeps the text it has
    };
    static Options OptionsFor(int language, bool romajiMode);

    LanguageSettingComponent(NWSingerWrapper& track, ControlPanelStatus& status);

    // Shows, hides and names the option toggles for the chosen language.
    void UpdateOptions();

    juce::ComboBox& GetLanguageBox() { return languageBox; }
    juce::ToggleButton& GetRomajiToggle() { return romajiToggle; }
    juce::ToggleButton& GetAutoSplitToggle() { return autoSplitToggle; }
    juce::Label& GetLanguageLabel() { return languageLabel; }
    juce::Label& GetOptionLabel() { return optionLabel; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void LanguageChosen();
    void RomajiClicked();

    NWSingerWrapper& track;
    ControlPanelStatus& status;
    juce::Label languageLabel;
    juce::ComboBox languageBox;
    juce::Label optionLabel;
    juce::ToggleButton romajiToggle;
    juce::ToggleButton autoSplitToggle;
};

}  // namespace cantelo
