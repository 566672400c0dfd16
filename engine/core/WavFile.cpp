/*
 * Writes the sample data first and the header last, once the sizes are known. Open seeks past the
 * header's room, Write counts bytes against the limit, and Close takes the data size from the file
 * position before it returns to the start. Close and Discard act only while open_ is set.
 */
#include "engine/core/WavFile.h"

#include <exception>
#include <ios>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

bool WavFile::Open(const std::string& path) {
    dataSize_ = 0;
    file_.Open(path, std::ios_base::out | std::ios_base::binary | std::ios_base::trunc);
    if (!file_.IsGood()) return false;
    open_ = true;
    const uint64_t headerSize = header_.GetHeaderSize();
    return static_cast<uint64_t>(file_.Seek(static_cast<int32_t>(headerSize), FROM_BEGIN)) == headerSize;
}

uint64_t WavFile::Write(const void* bytes, uint64_t count) {
    // Comparing with the room left avoids a sum that could wrap for a huge count.
    if (count > maximumDataSize_ - dataSize_)
        throw StreamException("WavFile::Write() Too much sample data for a WAV file.");
    const uint64_t written = file_.Write(bytes, count);
    dataSize_ += written;
    return written;
}

bool WavFile::Close() {
    if (!open_) return false;
    try {
        if (!file_.IsGood()) {
            Discard();
            return false;
        }
        const uint64_t position = file_.GetPosition();
        const uint64_t headerSize = header_.GetHeaderSize();
        if (position < headerSize || position - headerSize > maximumDataSize_) {
            Discard();
            return false;
        }
        const uint64_t dataSize = position - headerSize;
        // The pad byte must go out before the seek back to the start; dataSize leaves it out, so 3
        // sample bytes are recorded as 3.
        if (dataSize % 2 != 0) file_ << uint8_t{0};
        header_.SetDataSize(static_cast<uint32_t>(dataSize));
        file_.Seek(0, FROM_BEGIN);
        header_.ToStream(file_);
        open_ = false;
        return file_.Close();
    } catch (const std::exception&) {
        Discard();
        return false;
    }
}

void WavFile::Discard() {
    if (!open_) return;
    open_ = false;
    file_.Discard();
}

}  // namespace nwsinger2
