#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace cantelo {

// The "Default" page of the preferences: one switch per default setting, in the
// sections "Panel", "Audio" (the host program only) and "Note". Each change is made
// at once in DefaultSettings and handed, as the whole stored text, to onChange.
class DefaultSettingsPanel : public juce::Component, private juce::Value::Listener {
public:
    explicit DefaultSettingsPanel(bool showAudioSection = true);
    ~DefaultSettingsPanel() override;

    // Told the new default_settings text after every change.
    std::function<void(const juce::String& text)> onChange;

    // The switches again, from the current defaults.
    void BuildProperties();
    juce::PropertyPanel& GetPropertyPanel() { return panel; }
    // The switch of a setting, or null when the page does not show it.
    juce::BooleanPropertyComponent* FindProperty(int index) const;

    void resized() override;

private:
    void valueChanged(juce::Value& value) override;
    void AddSection(const juce::String& title, const std::vector<std::pair<juce::String, int>>& entries);

    const bool showAudioSection;
    juce::PropertyPanel panel;
    std::vector<juce::Value> values;
    std::map<juce::Value::ValueSource*, int> indexOfSource;
    std::map<int, juce::BooleanPropertyComponent*> propertyOfIndex;
};

}  // namespace cantelo
