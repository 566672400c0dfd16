#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cantelo {

// The instrument's ARA document controller: JUCE's own. Each instance keeps its song in
// its own plug-in state, so the document archive holds nothing.
class PluginDocumentControllerSpecialisation : public juce::ARADocumentControllerSpecialisation {
public:
    using juce::ARADocumentControllerSpecialisation::ARADocumentControllerSpecialisation;

protected:
    bool doRestoreObjectsFromStream(juce::ARAInputStream&, const juce::ARARestoreObjectsFilter*) override {
        return true;
    }
    bool doStoreObjectsToStream(juce::ARAOutputStream&, const juce::ARAStoreObjectsFilter*) override { return true; }
};

}  // namespace cantelo
