#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace cantelo {

// The "Editor" page of the preferences: how the song editor shows values, middle C,
// the piano-key tone, note entry, key-signature adjustments, the lyric of new notes,
// the line view and the piano-roll backgrounds. Every change is stored at once and
// every window then re-reads the settings.
class EditorViewedContent : public juce::Component, private juce::ComboBox::Listener {
public:
    EditorViewedContent();
    ~EditorViewedContent() override;

    static constexpr int kWidth = 530;
    static constexpr int kHeight = 460;
    static constexpr int kMiddleCBaseId = 100;

    juce::ComboBox& GetNumeralDisplayBox() { return numeralDisplay; }
    juce::ComboBox& GetMiddleCBox() { return middleC; }
    juce::ComboBox& GetKeyToneBox() { return keyTone; }
    juce::ToggleButton& GetPlaySoundToggle() { return playSound; }
    juce::ToggleButton& GetClickToEnterToggle() { return clickToEnter; }
    juce::ToggleButton& GetAdjustBackgroundToggle() { return adjustBackground; }
    juce::ToggleButton& GetAdjustLyricsToggle() { return adjustLyrics; }
    juce::TextEditor& GetInitialLyricsEditor() { return initialLyrics; }
    juce::Label& GetLineViewHeading() { return lineViewHeading; }
    juce::ToggleButton& GetLineDisplayToggle() { return lineDisplay; }
    juce::ToggleButton& GetStateLineToggle() { return stateLine; }
    juce::Label& GetBackgroundHeading() { return backgroundHeading; }
    juce::ComboBox& GetScoreBackgroundBox() { return scoreBackground; }
    juce::ComboBox& GetAdjustBackgroundBox() { return adjustScreenBackground; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void AddRow(juce::Component& control, const char* labelKey);
    void AddToggle(juce::ToggleButton& toggle, const char* labelKey, bool stored, std::function<void(bool)> store);
    void UpdateTexts();
    void FillTranslatedBoxes();

    juce::ComboBox numeralDisplay, middleC, keyTone, scoreBackground, adjustScreenBackground;
    juce::ToggleButton playSound, clickToEnter, adjustBackground, adjustLyrics, lineDisplay, stateLine;
    juce::TextEditor initialLyrics;
    juce::Label lineViewHeading, backgroundHeading;
    struct Row {
        juce::Component* control;
        const char* key;
        std::unique_ptr<juce::Label> label;
    };
    std::vector<Row> rows;
};

}  // namespace cantelo
