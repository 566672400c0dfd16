#pragma once

#include <memory>
#include <vector>

#include "app/marks/MarkPopupComponent.h"

namespace cantelo {

// A popup of preset buttons: the one matching the mark is disabled, a click on
// another writes its values and closes the menu.
class PresetPopupComponent : public MarkPopupComponent {
public:
    struct Preset {
        const char* label;
        std::vector<std::pair<juce::Identifier, int>> values;
        // The cell in a grid of 6 columns and 2 rows; rows 2 fills both rows.
        int column;
        int row;
        int rows = 1;
    };

    PresetPopupComponent(IMusicalMark& marks, juce::ValueTree mark, int index, Callback onMarksChanged,
                         std::vector<Preset> presets, const juce::String& title);

    void getIdealSize(int& width, int& height) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    MusicalSymbolPopupButton* FindButton(const juce::String& label);

private:
    std::vector<Preset> presets;
    std::vector<std::unique_ptr<MusicalSymbolPopupButton>> buttons;
};

class TimeSignaturePopupComponent : public PresetPopupComponent {
public:
    TimeSignaturePopupComponent(IMusicalMark& marks, juce::ValueTree mark, int index, Callback onMarksChanged);
};

class DynamicsPopupComponent : public PresetPopupComponent {
public:
    DynamicsPopupComponent(IMusicalMark& marks, juce::ValueTree mark, int index, Callback onMarksChanged);
};

}  // namespace cantelo
