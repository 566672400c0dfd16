/*
 * Links a key mapping set to an XML file, read once at construction and written from the change
 * callback.
 */
#include "app/plugincontent/PluginKeyMapStore.h"

#include "app/common/Config.h"
#include "app/common/KeyMapFile.h"

namespace cantelo {

juce::File PluginKeyMapStore::DefaultLocation() {
    const juce::File folder = Config::GetInstance().GetPluginSettingsDirectory();
    // An empty settings folder gives an empty location, which turns off both the reading and the
    // writing.
    return folder == juce::File() ? juce::File() : folder.getChildFile(KeyMapFile::kPluginFileName);
}

PluginKeyMapStore::PluginKeyMapStore(juce::KeyPressMappingSet& keyMappings, juce::File file)
    : mappings(keyMappings), location(std::move(file)) {
    if (location != juce::File())
        if (const auto stored = KeyMapFile::Read(location)) mappings.restoreFromXml(*stored);
    mappings.addChangeListener(this);
}

PluginKeyMapStore::~PluginKeyMapStore() {
    mappings.removeChangeListener(this);
}

void PluginKeyMapStore::changeListenerCallback(juce::ChangeBroadcaster*) {
    if (location == juce::File()) return;
    // Passing true saves only what differs from the default keys, so defaults changed later still
    // take effect.
    const auto differences = mappings.createXml(true);
    if (differences != nullptr && KeyMapFile::Write(location, *differences)) ++writes;
}

}  // namespace cantelo
