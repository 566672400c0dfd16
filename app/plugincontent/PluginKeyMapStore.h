#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Keeps a plug-in editor's key mappings in the plug-in settings folder: at construction
// the mappings take the stored differences from the default keys (a missing, damaged or
// oversized file leaves the defaults), and every later change of the mappings writes
// the differences again, replacing the file whole. Register the commands before
// constructing it.
class PluginKeyMapStore : private juce::ChangeListener {
public:
    // keymap.xml in the plug-in settings folder.
    static juce::File DefaultLocation();

    explicit PluginKeyMapStore(juce::KeyPressMappingSet& mappings, juce::File location = DefaultLocation());
    ~PluginKeyMapStore() override;

    const juce::File& GetLocation() const { return location; }
    // How many times the file was written, for tests.
    int GetWriteCount() const { return writes; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    juce::KeyPressMappingSet& mappings;
    const juce::File location;
    int writes = 0;
};

}  // namespace cantelo
