#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/WindowParameterCache.h"

namespace nwsinger2 {

// Cuts its source into segments of a fixed length and has each segment
// computed in one read with half the crossfade length of context on either
// side; where segments meet, the two computations are crossfaded. So an upper
// node is never asked for more than a segment and its margins at once.
//
// Three caches hold the previous, current and next segment. Where the source
// ends outside the timed frames the stream ends; a source that falls short
// inside them stops the read instead (the frames may come later).
class Crossfader : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    // timing may be null: then any short read of the source ends the stream.
    Crossfader(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing, uint64_t dimension,
               uint64_t segmentLength, uint64_t crossfadeLength);

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override;
    void Close() override;
    void ReleaseCache() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    // How many frames from the first are read as before when the source
    // changes from frame `changed` on: the whole segments whose computation,
    // and that of the segments they crossfade with, reads no changed frame.
    uint64_t FramesUnchangedBefore(uint64_t changed) const;
    // From which frame on the frames read as before when the source changes
    // before frame `changedEnd` and nowhere from it on, its length kept: the
    // first of the whole segments whose computation, and that of the segments
    // they crossfade with, reads no changed frame.
    uint64_t FramesUnchangedFrom(uint64_t changedEnd) const;

    // The frames [begin, end) that a cache holds: 0 previous, 1 current, 2 next.
    std::pair<uint64_t, uint64_t> GetCachedRange(int cache);

private:
    enum CacheSlot { kPrevious = 0, kCurrent = 1, kNext = 2 };

    uint64_t SegmentLengthOf(uint64_t segment) const;
    bool Prepare(CacheSlot slot, uint64_t segment);
    void Rotate(uint64_t from, uint64_t to);
    void ForgetEnd();

    IRandomAccessParameter<double>* source_;
    ITimingInfoGetter* timing_;
    std::array<std::unique_ptr<ParameterCache<double>>, 3> caches_;
    uint64_t dimension_;
    uint64_t segmentLength_;
    uint64_t halfCrossfade_;
    uint64_t position_ = 0;
    uint64_t end_;
    uint64_t segmentCount_;
};

}  // namespace nwsinger2
