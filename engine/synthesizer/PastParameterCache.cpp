/*
 * Serves a read from the frames already held where it can, takes the rest from the source, then
 * rebuilds the store so that it ends at the new read position. Seek moves just the position; Read
 * brings the source to it when frames are missing. GetVector looks frames up by absolute number,
 * for outside readers and for Read itself.
 */
#include "engine/synthesizer/PastParameterCache.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterAccessor.h"

namespace nwsinger2 {

bool PastParameterCache::Open() {
    ReleaseCache();
    position_ = 0;
    return source_->Open();
}

void PastParameterCache::Close() {
    source_->Close();
    ReleaseCache();
    position_ = 0;
}

int64_t PastParameterCache::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

void PastParameterCache::ReleaseCache() {
    rows_.clear();
    cacheBegin_ = 0;
    cacheEnd_ = 0;
}

// The pointer goes into rows_, so it holds until the next Read or ReleaseCache.
const double* PastParameterCache::GetVector(uint64_t frame) const {
    if (frame < cacheBegin_ || frame >= cacheEnd_) return nullptr;
    return rows_.data() + (frame - cacheBegin_) * dimension_;
}

double* PastParameterCache::GetVector(uint64_t frame) {
    return const_cast<double*>(static_cast<const PastParameterCache*>(this)->GetVector(frame));
}

uint64_t PastParameterCache::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    if (out.GetDimension() != dimension_) {
        throw SynthesizerException("PastParameterCache() Parameter vector length is not expected.");
    }
    const uint64_t start = position_;
    uint64_t delivered = 0;
    if (cacheBegin_ <= start && start + 1 < cacheEnd_) {
        delivered = std::min(cacheEnd_ - start, count);
        for (uint64_t i = 0; i < delivered; ++i) {
            std::memcpy(out.GetVector(i), GetVector(start + i), sizeof(double) * dimension_);
        }
        position_ += delivered;
    }
    if (delivered < count) {
        if (source_->Seek(static_cast<int32_t>(position_), FROM_BEGIN) != static_cast<int64_t>(position_)) {
            throw SynthesizerException("PastParameterCache::Read() Failed to seek. Seeked offset is not expected.");
        }
        // The source's row 0 lands on row delivered of out, behind the frames copied from the
        // cache.
        ParameterAccessor<double> rest(out, delivered, 0, dimension_);
        const uint64_t arrived = source_->Read(count - delivered, rest);
        position_ += arrived;
        delivered += arrived;
        if (arrived == 0) return delivered;
    }

    const bool continued = cacheBegin_ <= start && start <= cacheEnd_;
    const uint64_t end = position_;
    // With keep_ 4 and frames 6 to 9 held, reading 2 frames from 7 gives end 9 and begin max(5, 6)
    // = 6, so frames 6 to 8 stay. After a gap, begin can't go below start, because the frames
    // between are not held.
    const uint64_t begin = std::max(end - std::min(keep_, end), continued ? cacheBegin_ : start);
    std::vector<double> rows((end - begin) * dimension_);
    for (uint64_t frame = begin; frame < end; ++frame) {
        // Frames from start on are in out; older ones come from the old rows, which is why the new
        // rows are built apart and swapped in afterwards.
        const double* from = frame >= start ? out.GetVector(frame - start) : GetVector(frame);
        std::memcpy(rows.data() + (frame - begin) * dimension_, from, sizeof(double) * dimension_);
    }
    rows_.swap(rows);
    cacheBegin_ = begin;
    cacheEnd_ = end;
    return delivered;
}

}  // namespace nwsinger2
