#include "app/trackplayer/StoredVoiceChoice.h"

#include "app/common/Config.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"

namespace cantelo {

juce::ValueTree ChooseStoredVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& stored, bool& replaced) {
    juce::ValueTree voice = stored;
    if (!IsVoiceInformationTree(voice)) voice = Config::GetInstance().GetLastSelectedVoiceInfo();
    const bool named = IsVoiceInformationTree(voice);
    // Resolving rewrites the tree it is given, so it works on a copy: the stored tree keeps
    // its hashes and library name when the catalogue lacks the voice.
    juce::ValueTree chosen = named ? ResolveVoiceInformationTree(catalogue, voice.createCopy()) : juce::ValueTree();
    replaced = named && !chosen.isValid();
    if (!chosen.isValid()) chosen = FindDefaultInstalledVoice(catalogue);
    return chosen;
}

juce::ValueTree ChooseInstalledStoredVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& stored,
                                           bool& replaced) {
    juce::ValueTree voice = ChooseStoredVoice(catalogue, stored, replaced);
    if (!IsVoiceTreeInstalled(catalogue, voice)) {
        voice = FindDefaultInstalledVoice(catalogue);
        replaced = true;
    }
    return voice;
}

}  // namespace cantelo
