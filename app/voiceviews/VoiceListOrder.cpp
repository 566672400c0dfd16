/*
 * Collects the speakers of one kind as indexes into the catalogue, then sorts or partitions those
 * indexes, so no speaker record is copied or moved.
 */
#include "app/voiceviews/VoiceListOrder.h"

#include <algorithm>

#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

std::vector<size_t> OrderVoiceListSpeakers(const std::vector<SpeakerInformation_V2>& speakers, int mode,
                                           bool ascending, int kind) {
    std::vector<size_t> order;
    for (size_t i = 0; i < speakers.size(); ++i)
        if (speakers[i].kind == kind) order.push_back(i);

    if (mode == kSortReleaseDate || mode == kSortName) {
        const auto before = [&](size_t a, size_t b) {
            const SpeakerInformation_V2& x = speakers[a];
            const SpeakerInformation_V2& y = speakers[b];
            // Descending swaps the operands rather than negating the result, so equal speakers
            // still compare as neither before the other, as stable_sort needs.
            if (mode == kSortReleaseDate) return ascending ? x.releasedAt < y.releasedAt : y.releasedAt < x.releasedAt;
            const int compared = x.speakerName.compareIgnoreCase(y.speakerName);
            return ascending ? compared < 0 : compared > 0;
        };
        std::stable_sort(order.begin(), order.end(), before);
        return order;
    }
    // The last voice counts as the newest, and a speaker without voices goes to the second group.
    // The ascending flag has no effect here.
    std::stable_partition(order.begin(), order.end(), [&](size_t i) {
        return !speakers[i].voices.empty() && IsVoiceInstalled(speakers[i].voices.back(), kind);
    });
    return order;
}

}  // namespace cantelo
