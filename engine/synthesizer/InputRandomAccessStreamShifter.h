#pragma once

#include <cstdint>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// A view of a seekable stream whose position 0 is where the stream stood when
// the view was made. It does not limit the length.
class InputRandomAccessStreamShifter : public IInputRandomAccessStream {
public:
    explicit InputRandomAccessStreamShifter(IInputRandomAccessStream& stream);

    uint64_t Read(void* buffer, uint64_t count) override;
    // Positions before the view's origin are refused with std::range_error.
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;

private:
    IInputRandomAccessStream& stream_;
    uint64_t origin_;
};

}  // namespace nwsinger2
