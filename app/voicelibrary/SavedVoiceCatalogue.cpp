#include "app/voicelibrary/SavedVoiceCatalogue.h"

#include "app/common/AtomicFile.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"

bool ReadSavedVoiceCatalogue(const juce::File& voicesFolder, VoiceCatalogue& catalogue) {
    const juce::File file = voicesFolder.getChildFile(kSavedVoiceCatalogueName);
    if (!file.existsAsFile() || file.getSize() > kMaxSavedVoiceCatalogueBytes) return false;
    return ReadVoiceCatalogue(file.loadFileAsString(), catalogue);
}

bool SaveVoiceCatalogue(const juce::File& voicesFolder, const juce::String& jsonText) {
    if (!voicesFolder.isDirectory() && !voicesFolder.createDirectory().wasOk()) return false;
    const juce::File file = voicesFolder.getChildFile(kSavedVoiceCatalogueName);
    return AtomicFile::Write(file, jsonText.toRawUTF8(), jsonText.getNumBytesAsUTF8());
}
