#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A node that makes its frames in batches and hands them out from a buffer.
// A seek inside the batch held, its end included, keeps it; any other seek
// releases it, so the next read makes a fresh batch from the new position.
class BufferedFrameReader : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    // Whole frames of GetFrameWidth() values; fewer than count at the end.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;
    // The same frames rounded to single precision, one after another at out,
    // for a reader that expects frames of `width` values.
    uint64_t ReadSingle(uint64_t count, uint64_t width, float* out);
    void ReleaseCache() override;

protected:
    // readError starts the texts of Read's errors, for example "Node::Read() ".
    explicit BufferedFrameReader(std::string readError) : readError_(std::move(readError)) {}

    virtual uint64_t GetFrameWidth() const = 0;
    // Makes the next batch, from the position on: up to count frames (a batch
    // may hold more); 0 at the end of the data. The buffer holds an older
    // batch, to be overwritten: sizing it to the frames made keeps what it
    // held from being cleared first. A batch that ends in an exception or
    // with 0 frames leaves the last one as it was.
    virtual uint64_t MakeFrames(uint64_t count, std::vector<double>& frames) = 0;
    // What a release drops besides the batch.
    virtual void OnRelease() {}

    // Goes to frame 0 as a seek there would.
    void Rewind() { MoveTo(0); }
    const std::string& GetReadError() const { return readError_; }

private:
    void MoveTo(uint64_t target);
    // Makes a batch when the one held is spent; false at the end of the data.
    bool HaveFrames(uint64_t wanted);

    std::string readError_;
    uint64_t position_ = 0;
    uint64_t index_ = 0;  // of the frame at the position within the batch
    uint64_t count_ = 0;  // frames in the batch
    std::vector<double> frames_;
    std::vector<double> nextFrames_;
};

}  // namespace nwsinger2
