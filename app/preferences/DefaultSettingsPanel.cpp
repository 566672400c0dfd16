/*
 * Shows the stored default settings as titled sections of on/off properties and writes a change
 * straight back. BuildProperties fills the panel through AddSection, which ties a listened-to
 * Value to its setting index; valueChanged uses that tie to store the new state and pass the full
 * settings text to onChange.
 */
#include "app/preferences/DefaultSettingsPanel.h"

#include "app/common/DefaultSettings.h"

namespace cantelo {

DefaultSettingsPanel::DefaultSettingsPanel(bool withAudio) : showAudioSection(withAudio) {
    addAndMakeVisible(panel);
    BuildProperties();
}

DefaultSettingsPanel::~DefaultSettingsPanel() {
    for (juce::Value& value : values) value.removeListener(this);
}

void DefaultSettingsPanel::BuildProperties() {
    panel.clear();
    for (juce::Value& value : values) value.removeListener(this);
    values.clear();
    indexOfSource.clear();
    propertyOfIndex.clear();
    // Growing the vector would move the Values, and a moved juce::Value loses its listeners, so
    // the room is reserved first.
    values.reserve(DefaultSettings::kCount);
    AddSection(TRANS("Panel"), {{TRANS("Show Tempo"), DefaultSettings::TempoPanel},
                                {TRANS("Show Time Signature"), DefaultSettings::BeatPanel},
                                {TRANS("Show Key Signature"), DefaultSettings::KeyPanel},
                                {TRANS("Show Dynamics"), DefaultSettings::DynamicsPanel}});
    if (showAudioSection) AddSection(TRANS("Audio"), {{TRANS("Metronome"), DefaultSettings::Metronome}});
    AddSection(TRANS("Note"), {{TRANS("Parse as Romaji"), DefaultSettings::UseRomaji},
                               {TRANS("Auto Split English Lyrics"), DefaultSettings::AutoSplitEnglishLyrics}});
}

void DefaultSettingsPanel::AddSection(const juce::String& title,
                                      const std::vector<std::pair<juce::String, int>>& entries) {
    juce::Array<juce::PropertyComponent*> properties;
    for (const auto& [label, index] : entries) {
        values.emplace_back(DefaultSettings::GetInstance().GetBool(index));
        juce::Value& value = values.back();
        value.addListener(this);
        // Keyed by the source, because JUCE passes listeners a temporary Value that shares the
        // source but has another address.
        indexOfSource[&value.getValueSource()] = index;
        auto* property = new juce::BooleanPropertyComponent(value, label, {});
        for (auto* child : property->getChildren())
            if (auto* toggle = dynamic_cast<juce::Button*>(child)) toggle->setTitle(label);
        propertyOfIndex[index] = property;
        properties.add(property);
    }
    // The panel takes ownership of the properties, so the pointers in propertyOfIndex are valid
    // only until it is cleared.
    panel.addSection(title, properties, true);
}

juce::BooleanPropertyComponent* DefaultSettingsPanel::FindProperty(int index) const {
    const auto found = propertyOfIndex.find(index);
    return found != propertyOfIndex.end() ? found->second : nullptr;
}

void DefaultSettingsPanel::valueChanged(juce::Value& value) {
    const auto found = indexOfSource.find(&value.getValueSource());
    if (found == indexOfSource.end()) return;
    DefaultSettings::GetInstance().SetValue(found->second, static_cast<bool>(value.getValue()));
    if (onChange) onChange(DefaultSettings::GetInstance().ToString());
}

void DefaultSettingsPanel::resized() { panel.setBounds(getLocalBounds()); }

}  // namespace cantelo
