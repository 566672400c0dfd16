/*
 * Runs two streams in step and adds the power to coefficient 0 of each frame. Open, Seek and Read
 * each end with both at one position, or with both closed if an open fails.
 */
#include "engine/synthesizer/McepPowerDenormalizer.h"

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

bool McepPowerDenormalizer::Open() {
    if (!power_->Open()) return false;
    if (source_->Open()) return true;
    Close();
    return false;
}

void McepPowerDenormalizer::Close() {
    power_->Close();
    source_->Close();
}

int64_t McepPowerDenormalizer::Seek(int32_t offset, int32_t origin) {
    const int64_t powerPosition = power_->Seek(offset, origin);
    const int64_t sourcePosition = source_->Seek(static_cast<int32_t>(powerPosition), FROM_BEGIN);
    // If the source stops elsewhere, the power stream is brought to it.
    if (sourcePosition != powerPosition) power_->Seek(static_cast<int32_t>(sourcePosition), FROM_BEGIN);
    return sourcePosition;
}

uint64_t McepPowerDenormalizer::Read(uint64_t count, IParameters<double>& out) {
    uint64_t read = source_->Read(count, out);
    if (read == 0) return 0;
    // Taken before the power read moves it. From 100, with 50 source frames but 30 powers, the
    // source goes back to 130.
    const uint64_t start = power_->GetPosition();
    powers_.GetMatrix().Resize(read, 1);
    const uint64_t delivered = power_->Read(read, powers_);
    if (delivered < read) {
        source_->Seek(static_cast<int32_t>(start + delivered), FROM_BEGIN);
        read = delivered;
    }
    for (uint64_t i = 0; i < read; ++i) out.GetVector(i)[0] += powers_.GetVector(i)[0];
    return read;
}

}  // namespace nwsinger2
