/*
 * Turns voice description trees into a catalogue, grouping voices under one speaker per character
 * name in the order the names first appear. Two trees with the same name give one speaker with two
 * voices.
 */
#include "app/processor/tests/TestCatalogue.h"

#include <algorithm>

#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

namespace SongTrackTesting {

VoiceCatalogue CatalogueOf(const std::vector<juce::ValueTree>& voices) {
    VoiceCatalogue catalogue;
    catalogue.installRoots.entries[0] = VoicesFolder().getFullPathName();
    for (const auto& tree : voices) {
        VoiceInformation_V2 voice;
        voice.voiceFileName = tree["VoiceFileName"].toString();
        voice.version = tree["VoiceVersion"].toString();
        voice.hash = tree["VoiceHash"].toString();
        voice.installRoots = catalogue.installRoots;
        const juce::String name = tree["CharacterName"].toString();
        auto speaker = std::find_if(catalogue.speakers.begin(), catalogue.speakers.end(),
                                    [&](const SpeakerInformation_V2& s) { return s.speakerName == name; });
        // The language comes from the first voice of a name; later voices of that name do not
        // change it.
        if (speaker == catalogue.speakers.end()) {
            SpeakerInformation_V2 added;
            added.kind = 1;
            added.speakerName = name;
            added.languageName = tree["Language"].toString();
            catalogue.speakers.push_back(added);
            // push_back may move the speakers and invalidate the old iterator, so it is taken
            // afresh.
            speaker = catalogue.speakers.end() - 1;
        }
        speaker->voices.push_back(voice);
    }
    return catalogue;
}

}  // namespace SongTrackTesting

}  // namespace cantelo
