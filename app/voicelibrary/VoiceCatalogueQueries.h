#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

#include "app/voicelibrary/VoiceCatalogue.h"

// A song track names its voice with a small VoiceInformation tree, stored in projects
// and plug-in states. These connect such a tree to the catalogue. They read the
// catalogue and the file system only, except that resolving refreshes the tree given.
// All text comparisons are case-sensitive.

namespace cantelo {

// Valid, of type VoiceInformation, with CharacterName, VoiceFileName, Language and
// VoiceVersion (their values are not looked at).
bool IsVoiceInformationTree(const juce::ValueTree& tree);

// The speaker named by a tree's CharacterName and Language among the speakers of one
// kind, and in it the version named by VoiceFileName and VoiceVersion.
class VoiceMatchContext {
public:
    VoiceMatchContext(int kind, const juce::ValueTree& tree);
    // No answer when no speaker matches; else whether the first matching speaker holds
    // the version installed (false when it does not hold it; later speakers are not
    // searched).
    std::optional<bool> FindVoiceVersionInSpeakers(const VoiceCatalogue& catalogue) const;

private:
    int kind;
    juce::ValueTree tree;
};

// False for a tree that is no voice tree; else whether the catalogue holds its voice
// installed as a singing voice.
bool IsVoiceTreeInstalled(const VoiceCatalogue& catalogue, const juce::ValueTree& tree);

// The tree of the first installed singing voice, speakers in order and each speaker's
// versions newest first; an invalid tree when none is installed.
juce::ValueTree FindDefaultInstalledVoice(const VoiceCatalogue& catalogue);

// Drops the stored digests and library name from the tree itself, then refreshes it
// from the catalogue voice it names: the same tree object when found, an invalid tree
// otherwise. Installation is not looked at.
juce::ValueTree ResolveVoiceInformationTree(const VoiceCatalogue& catalogue, juce::ValueTree tree);

// A copy of the first catalogue voice, speakers and their voices in order, with the
// tree's VoiceFileName and VoiceVersion (speaker, kind and language not looked at);
// nothing for an invalid tree or when no voice matches.
std::optional<VoiceInformation_V2> FindVoiceInformation(const VoiceCatalogue& catalogue, const juce::ValueTree& tree);

// A voice's tree as the song tracks store it, with its vocoders, special symbols and
// styles.
juce::ValueTree CreateVoiceInformationTree(const VoiceInformation_V2& voice, const juce::String& characterName,
                                           const juce::String& language);
// Writes the voice's digests, library name, activation version, vocoders and special
// symbols into an existing tree; the identifying properties and styles stay.
void UpdateVoiceInformationTree(const VoiceInformation_V2& voice, juce::ValueTree& tree);
// A copy of a voice tree without its singing-expression list, as the last chosen voice
// is remembered in the settings.
juce::ValueTree WithoutSpecialSymbols(const juce::ValueTree& tree);
// The speaker's own record of the voice (the same version of the same files); null
// when the speaker lists no such voice.
const VoiceInformation_V2* FindListedVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice);

}  // namespace cantelo
