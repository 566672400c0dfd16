/*
 * Borrows the phoneme labels the track holds, or fills its own copy, and pairs them with the cut
 * kept for them.
 */
#include "app/songedits/TrackLabels.h"

#include <cstdint>

#include "app/document/Score.h"
#include "app/songedits/ITrackAdjustments.h"

namespace cantelo {

TrackLabels::TrackLabels(ITrackAdjustments& track) : labels(track.HeldDurationLabels()) {
    const uint64_t revision = labels != nullptr ? track.DurationLabelsRevision() : 0;
    if (labels == nullptr) {
        track.GetDurationLabels(own);
        // Points into this object, so a copied TrackLabels would refer to another's list.
        labels = &own;
    }
    const KeptEditTiming* kept = track.GetKeptEditTiming();
    if (kept == nullptr) return;
    cut = kept->CutStanding(track.GetScore().noteTrack, revision);
    cutInNoteOrder = kept->ReadsInNoteOrder(cut);
}

}  // namespace cantelo
