#include <cstddef>
#include <cstdint>

#include "app/common/fuzz/FileText.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"

namespace cantelo {

// Any bytes as the catalogue's JSON text: reading never fails on a list, and every
// query of a song track runs on what was read. The voices folder does not exist, so
// nothing counts as installed and nothing outside it is touched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VoiceCatalogue catalogue;
    catalogue.installRoots.entries[0] = "/nonexistent/cantelo-fuzz-voices";
    if (!ReadVoiceCatalogue(FileTextOf(data, size), catalogue)) return 0;
    if (FindDefaultInstalledVoice(catalogue).isValid()) __builtin_trap();
    for (const auto& speaker : catalogue.speakers) {
        for (const auto& voice : speaker.voices) {
            juce::ValueTree tree = CreateVoiceInformationTree(voice, speaker.speakerName, speaker.languageName);
            if (!IsVoiceInformationTree(tree)) __builtin_trap();
            if (IsVoiceTreeInstalled(catalogue, tree)) __builtin_trap();
            if (ResolveVoiceInformationTree(catalogue, tree) != tree) {
                // Only an earlier speaker of the same name and language hides this voice.
                VoiceMatchContext(1, tree).FindVoiceVersionInSpeakers(catalogue);
            }
        }
    }
    return 0;
}

}  // namespace cantelo
