#include "app/voicelibrary/SavedVoiceCatalogue.h"

#include "app/voicelibrary/VoiceCatalogueReader.h"

bool ReadSavedVoiceCatalogue(const juce::File& voicesFolder, VoiceCatalogue& catalogue) {
    const juce::File file = voicesFolder.getChildFile(kSavedVoiceCatalogueName);
    if (!file.existsAsFile() || file.getSize() > kMaxSavedVoiceCatalogueBytes) return false;
    return ReadVoiceCatalogue(file.loadFileAsString(), catalogue);
}

bool SaveVoiceCatalogue(const juce::File& voicesFolder, const juce::String& jsonText) {
    if (!voicesFolder.isDirectory() && !voicesFolder.createDirectory().wasOk()) return false;
    const juce::File file = voicesFolder.getChildFile(kSavedVoiceCatalogueName);
    juce::TemporaryFile temporary(file);
    if (!temporary.getFile().replaceWithText(jsonText, false, false, nullptr)) return false;
    return temporary.overwriteTargetFileWithTemporary();
}
