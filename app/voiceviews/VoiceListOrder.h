#pragma once

#include <cstddef>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// The sort settings of the voice list, as stored in the settings.
enum VoiceListSortOrder { kSortDefault = 1, kSortReleaseDate = 2, kSortName = 3 };

// The indexes of the speakers of one kind in the order the voice list shows them. Release
// date and name sort stably (equal speakers keep catalogue order; names ignore case);
// every other mode shows the speakers whose newest voice is installed first, then the
// rest, each group in catalogue order.
std::vector<size_t> OrderVoiceListSpeakers(const std::vector<SpeakerInformation_V2>& speakers, int mode,
                                           bool ascending, int kind);

}  // namespace cantelo
