#pragma once

#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// The speakers the program offers, in the order their source delivered them, and
// the install roots every record read into it carries: entry 0 is the voices
// folder (voices of kind 1), entry 1 serves kind 2.
struct VoiceCatalogue {
    std::vector<SpeakerInformation_V2> speakers;
    VoiceFileHashes installRoots;
};

// Kind 1: singing voices, the only kind any query of this program asks for.
inline constexpr int kSingingVoiceKind = 1;

}  // namespace cantelo
