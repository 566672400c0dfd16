#include "app/plugincontent/PluginContent.h"

// Imports come with the plug-in's file menu; until then no drag is taken.
bool PluginContent::isInterestedInFileDrag(const juce::StringArray&) {
    return false;
}

void PluginContent::filesDropped(const juce::StringArray&, int, int) {}

// The plug-in's command table acts on the content once it is registered by the editors.
void PluginContent::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo&) {}
