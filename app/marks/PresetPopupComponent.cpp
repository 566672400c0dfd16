/*
 * Builds popups whose buttons each write a fixed set of property values into a mark, with one
 * table for time signatures and one for dynamics. The base constructor makes one button per preset
 * in table order, and resized pairs buttons and presets again by index, so the two vectors must
 * keep the same order and length. A click hands the preset's values to Apply and then calls Close.
 * The two subclasses only choose the table and the title.
 */
#include "app/marks/PresetPopupComponent.h"

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 2;

// The cell follows from the position in the table: 9/8 at index 7 gets column 7 % 6 = 1 and row 7
// / 6 = 1. More than kColumns * kRows entries would place buttons below the popup's edge.
std::vector<PresetPopupComponent::Preset> TimeSignaturePresets() {
    const std::vector<std::tuple<const char*, int, int>> table{
        {"2/4", 2, 4}, {"3/4", 3, 4}, {"4/4", 4, 4},   {"5/4", 5, 4}, {"6/4", 6, 4}, {"3/8", 3, 8},
        {"6/8", 6, 8}, {"9/8", 9, 8}, {"12/8", 12, 8}, {"2/2", 2, 2}, {"3/2", 3, 2}, {"4/2", 4, 2},
    };
    std::vector<PresetPopupComponent::Preset> presets;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& [label, beats, beatType] = table[i];
        presets.push_back({label,
                           {{ScoreIds::Beats, beats}, {ScoreIds::BeatType, beatType}},
                           static_cast<int>(i) % kColumns,
                           static_cast<int>(i) / kColumns});
    }
    return presets;
}

std::vector<PresetPopupComponent::Preset> DynamicsPresets() {
    // N takes column 0 over the full height because its rows equals kRows. The pairs below fill
    // columns 1 to 5, with values rising from 6 in the upper row and falling from 4 in the lower.
    std::vector<PresetPopupComponent::Preset> presets{{"N", {{ScoreIds::Value, 5}}, 0, 0, kRows}};
    const std::vector<std::pair<const char*, int>> upper{{"mf", 6}, {"f", 7}, {"ff", 8}, {"fff", 9}, {"ffff", 10}};
    const std::vector<std::pair<const char*, int>> lower{{"mp", 4}, {"p", 3}, {"pp", 2}, {"ppp", 1}, {"pppp", 0}};
    for (size_t i = 0; i < upper.size(); ++i) {
        presets.push_back({upper[i].first, {{ScoreIds::Value, upper[i].second}}, static_cast<int>(i) + 1, 0});
        presets.push_back({lower[i].first, {{ScoreIds::Value, lower[i].second}}, static_cast<int>(i) + 1, 1});
    }
    return presets;
}

bool Matches(const juce::ValueTree& mark, const PresetPopupComponent::Preset& preset) {
    for (const auto& [property, value] : preset.values) {
        // A missing property gives a void var, which fails the integer test. Without that test it
        // would convert to 0 and match pppp.
        const juce::var& held = mark[property];
        if (!(held.isInt() || held.isInt64()) || static_cast<int>(held) != value) return false;
    }
    return true;
}

}  // namespace

PresetPopupComponent::PresetPopupComponent(IMusicalMark& marks_, juce::ValueTree mark_, int index_,
                                           Callback onMarksChanged_, std::vector<Preset> presets_,
                                           const juce::String& title)
    : MarkPopupComponent(marks_, std::move(mark_), index_, std::move(onMarksChanged_)), presets(std::move(presets_)) {
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(title);
    for (const auto& preset : presets) {
        auto button = std::make_unique<MusicalSymbolPopupButton>(preset.label);
        button->setEnabled(!Matches(mark, preset));
        // The click keeps its own copy of the values, since preset refers to an element of a
        // vector that the button should not depend on.
        button->onClick = [this, values = preset.values] {
            Apply(
                [&values](juce::ValueTree& copy) {
                    for (const auto& [property, value] : values) copy.setProperty(property, value, nullptr);
                },
                false);
            Close();
        };
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
}

void PresetPopupComponent::getIdealSize(int& width, int& height) {
    width = 240;
    height = 80;
}

void PresetPopupComponent::resized() {
    // Integer division leaves spare pixels at the right and bottom edges. The ideal size of 240 by
    // 80 divides evenly into cells of 40 by 40.
    const int cellWidth = getWidth() / kColumns;
    const int cellHeight = getHeight() / kRows;
    for (size_t i = 0; i < presets.size(); ++i)
        buttons[i]->setBounds(presets[i].column * cellWidth, presets[i].row * cellHeight, cellWidth,
                              presets[i].rows == kRows ? getHeight() : cellHeight);
}

// The first button with exactly this text wins, and null means there is none. The popup keeps
// ownership of the result.
MusicalSymbolPopupButton* PresetPopupComponent::FindButton(const juce::String& label) {
    for (auto& button : buttons)
        if (button->getButtonText() == label) return button.get();
    return nullptr;
}

std::unique_ptr<juce::AccessibilityHandler> PresetPopupComponent::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

TimeSignaturePopupComponent::TimeSignaturePopupComponent(IMusicalMark& marks_, juce::ValueTree mark_, int index_,
                                                         Callback onMarksChanged_)
    : PresetPopupComponent(marks_, std::move(mark_), index_, std::move(onMarksChanged_), TimeSignaturePresets(),
                           TRANS("Beat")) {}

DynamicsPopupComponent::DynamicsPopupComponent(IMusicalMark& marks_, juce::ValueTree mark_, int index_,
                                               Callback onMarksChanged_)
    : PresetPopupComponent(marks_, std::move(mark_), index_, std::move(onMarksChanged_), DynamicsPresets(),
                           TRANS("Dynamics")) {}

}  // namespace cantelo
