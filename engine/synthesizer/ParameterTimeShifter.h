#pragma once

#include <cstdint>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Delivers its source a fixed number of frames ahead. The stream is as long
// as the source: its last frames repeat the source's last frame.
class ParameterTimeShifter : public SingleInputNode<double> {
public:
    explicit ParameterTimeShifter(IRandomAccessParameter<double>* source) : SingleInputNode<double>(source) {}

    void SetShift(uint64_t frames) { shift_ = frames; }
    void ResetPosition() { position_ = 0; }

    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    void SeekSource(uint64_t frame, const char* error);

    uint64_t shift_ = 0;
    uint64_t position_ = 0;
    GeneratedParameters<double> tail_;
};

}  // namespace nwsinger2
