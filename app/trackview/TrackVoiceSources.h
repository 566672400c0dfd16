#pragma once

namespace cantelo {

struct VoiceCatalogue;
class SpeakerDataDownloadManager;

// What a song track's voice box offers and downloads from. Both are owned by the
// program's main component and outlive every track view; without them no voice box
// is shown.
struct TrackVoiceSources {
    const VoiceCatalogue* catalogue = nullptr;
    SpeakerDataDownloadManager* downloads = nullptr;

    bool IsComplete() const { return catalogue != nullptr && downloads != nullptr; }
};

}  // namespace cantelo
