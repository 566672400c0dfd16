#include <cstddef>
#include <cstdint>

#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"

namespace cantelo {

// Any bytes as the catalogue kept beside the voices: it is read back from the file as
// a program start reads it, or left alone, and every voice read resolves to itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const juce::File folder = [] {
        const juce::File made = juce::File::createTempFile("cantelo-fuzz-saved-catalogue");
        made.createDirectory();
        return made;
    }();
    const juce::File file = folder.getChildFile(kSavedVoiceCatalogueName);
    if (!file.replaceWithData(data, size)) return 0;
    VoiceCatalogue catalogue;
    catalogue.installRoots.entries[0] = folder.getChildFile("voices").getFullPathName();
    if (!ReadSavedVoiceCatalogue(folder, catalogue)) {
        if (!catalogue.speakers.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& speaker : catalogue.speakers)
        for (const auto& voice : speaker.voices) {
            const auto found = FindVoiceInformation(catalogue, CreateVoiceInformationTree(voice, speaker.speakerName, {}));
            if (!found) __builtin_trap();
            speaker.GetLocalizedName("ja_JP");
            voice.IsActiveForVersion("1.19.2.0");
        }
    return 0;
}

}  // namespace cantelo
