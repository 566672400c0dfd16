#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/common/LanguageConstants.h"

namespace cantelo {

// The "Batch lyric entry" panel: a text field for the lyrics of a whole passage, a
// split mode (at spaces, or one note per character or syllable), a language box
// and "Update", which splits the text into one lyric per note and hands the list
// and the chosen note language to the owner.
class LyricEditorComponent : public juce::Component, public juce::Button::Listener {
public:
    // A text field whose typed text takes the look's label colour.
    class CustomTextEditor : public juce::TextEditor {
    public:
        void lookAndFeelChanged() override;
    };

    LyricEditorComponent(int maximumCount, bool fromSelected, SingerConstants::VoiceLanguageID voiceLanguage,
                         const std::vector<std::int64_t>& languageCodes);
    ~LyricEditorComponent() override;

    std::function<void(const juce::StringArray& lyrics, std::uint64_t noteLanguage)> onUpdate;
    // The number of notes that can take lyrics, and whether they start at the selected
    // note; the owner sets both when the selection changes, then calls UpdateStartText.
    int maximumCount;
    bool fromSelected;
    // Where the kana table and the syllable dictionaries are read from.
    juce::File languageDataFolder;

    void SetLanguageList(SingerConstants::VoiceLanguageID voiceLanguage, const std::vector<std::int64_t>& codes);
    void UpdateTexts();
    void UpdateStartText();

    juce::TextEditor& GetLyricField() { return lyricField; }
    juce::ToggleButton& GetSpaceToggle() { return spaceToggle; }
    juce::ToggleButton& GetUnitToggle() { return unitToggle; }
    juce::ComboBox& GetLanguageBox() { return languageBox; }
    juce::TextButton& GetUpdateButton() { return updateButton; }
    juce::Label& GetStartTextLabel() { return startText; }

    void buttonClicked(juce::Button*) override;
    void lookAndFeelChanged() override;
    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void UpdateUnitToggleText();

    CustomTextEditor lyricField;
    juce::Label startText;
    juce::ToggleButton spaceToggle;
    juce::ToggleButton unitToggle;
    juce::ComboBox languageBox;
    juce::Label languageLabel;
    juce::TextButton updateButton;

    JUCE_DECLARE_NON_COPYABLE(LyricEditorComponent)
};

}  // namespace cantelo
