#pragma once

#include <string>
#include <vector>

#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class ITrackAdjustments;

// The track's phoneme labels where it holds them, else a copy, with the cut the track
// keeps of them where it stands for them and the notes as they are (else none), and
// whether the track knows that cut to be in note order (KeptEditTiming::ReadsInNoteOrder). Neither
// the track's labels nor its notes may change while one lives.
class TrackLabels {
public:
    explicit TrackLabels(ITrackAdjustments& track);
    TrackLabels(const TrackLabels&) = delete;
    TrackLabels& operator=(const TrackLabels&) = delete;

    const std::vector<std::string>& Labels() const { return *labels; }
    const std::vector<PhonemeSegment>* Cut() const { return cut.get(); }
    bool CutInNoteOrder() const { return cutInNoteOrder; }

private:
    std::vector<std::string> own;
    const std::vector<std::string>* labels;
    KeptEditTiming::Segments cut;
    bool cutInNoteOrder = false;
};

}  // namespace cantelo
