/*
 * Reads and writes the header field by field through the stream interfaces. Reading walks the
 * chunks, hands "fmt " to ReadFmtChunk, skips unknown ones and stops after the size of "data", so
 * the stream then stands at the first sample byte. Writing uses one fixed order: RIFF, fmt, data.
 * The setters recompute the fields that depend on the one they change.
 */
#include "engine/core/WavHeader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

using ChunkId = std::array<char, 4>;

constexpr uint32_t kPlainFmtSize = 16;
constexpr uint32_t kExtensibleFmtSize = 18;
constexpr uint64_t kPlainHeaderSize = 44;
constexpr uint64_t kExtensibleHeaderSize = 46;
// "RIFF" and the RIFF size itself are not counted by the RIFF size.
constexpr uint64_t kRiffPreambleSize = 8;
constexpr uint64_t kSkipStep = 4096;

ChunkId ReadChunkId(IInputStream& stream) {
    ChunkId id;
    ByteArrayReader reader(id.data(), id.size());
    reader.FromStream(stream);
    return id;
}

void WriteChunkId(IOutputStream& stream, const char* id) {
    ByteArrayWriter writer(id, 4);
    writer.ToStream(stream);
}

bool Is(const ChunkId& id, const char* text) {
    return std::memcmp(id.data(), text, id.size()) == 0;
}

// Never allocates what the size claims.
void SkipBytes(IInputStream& stream, uint64_t count) {
    uint8_t buffer[kSkipStep];
    while (count > 0) {
        const uint64_t step = std::min<uint64_t>(count, sizeof(buffer));
        ByteArrayReader reader(buffer, step);
        reader.FromStream(stream);
        count -= step;
    }
}

// A chunk's size field does not count its pad byte, so the size alone tells whether one follows.
void SkipPadByte(IInputStream& stream, uint32_t chunkSize) {
    if (chunkSize % 2 != 0) SkipBytes(stream, 1);
}

}  // namespace

uint64_t WavHeader::GetHeaderSize() const {
    // The extended form adds a 2-byte extension size to the 44 bytes, then the extension itself: a
    // 22-byte extension gives 46 + 22 = 68.
    return fmtSize_ <= kPlainFmtSize ? kPlainHeaderSize : kExtensibleHeaderSize + extensionSize_;
}

void WavHeader::SetSampleRate(uint32_t sampleRate) {
    // An unchanged rate returns early, so a byte rate read from a stream stays as it was read.
    if (sampleRate == sampleRate_) return;
    sampleRate_ = sampleRate;
    byteRate_ = sampleRate_ * blockAlign_;
}

void WavHeader::SetBitsPerSample(uint16_t bitsPerSample) {
    if (bitsPerSample == bitsPerSample_) return;
    bitsPerSample_ = bitsPerSample;
    blockAlign_ = static_cast<uint16_t>(bitsPerSample_ / 8 * channels_);
    // The block size has to be updated first: 24 bits on one channel give 3 bytes, and at 44100 Hz
    // a byte rate of 132300.
    byteRate_ = blockAlign_ * sampleRate_;
}

void WavHeader::SetDataSize(uint32_t dataSize) {
    if (dataSize == dataSize_) return;
    dataSize_ = dataSize;
    // For 3 data bytes behind a plain header this is 44 + 3 + 1 - 8 = 40.
    riffSize_ = static_cast<uint32_t>(GetHeaderSize() + dataSize_ + dataSize_ % 2 - kRiffPreambleSize);
}

IInputStream& WavHeader::FromStream(IInputStream& stream) {
    if (!Is(ReadChunkId(stream), "RIFF")) throw StreamException("WaveHeader::FromStream() invalid format (RIFF)");
    stream >> riffSize_;
    if (!Is(ReadChunkId(stream), "WAVE")) throw StreamException("WaveHeader::FromStream() invalid format (WAVE)");
    // The loop ends only at a data chunk or when something throws.
    for (;;) {
        const ChunkId id = ReadChunkId(stream);
        uint32_t size = 0;
        stream >> size;
        if (Is(id, "fmt ")) {
            ReadFmtChunk(stream, size);
            SkipPadByte(stream, size);
        } else if (Is(id, "data")) {
            dataSize_ = size;
            return stream;
        } else {
            SkipBytes(stream, size);
            SkipPadByte(stream, size);
        }
    }
}

void WavHeader::ReadFmtChunk(IInputStream& stream, uint32_t size) {
    fmtSize_ = size;
    extensionSize_ = 0;
    extension_.clear();
    // These six fields take 16 bytes and are stored before the size is checked, so a throw below
    // leaves the header already changed.
    stream >> formatTag_ >> channels_ >> sampleRate_ >> byteRate_ >> blockAlign_ >> bitsPerSample_;
    if (size < kPlainFmtSize) throw StreamException("WaveHeader::FromStream() fmt chunk size < 16");
    if (size == kPlainFmtSize) return;
    // A size of 17 leaves one byte, half of the 16-bit extension size.
    if (size == kPlainFmtSize + 1) throw StreamException("WaveHeader::FromStream() fmt chunk size is wrong");
    stream >> extensionSize_;
    // The whole 32-bit size takes part: a chunk too long for a 16-bit
    // extension size cannot be described by it and must not be read as one.
    if (uint64_t{extensionSize_} + kExtensibleFmtSize != size)
        throw StreamException("WaveHeader::FromStream() fmt chunk is wrong");
    ReadBytesBounded(stream, extensionSize_, extension_);
}

IOutputStream& WavHeader::ToStream(IOutputStream& stream) {
    WriteChunkId(stream, "RIFF");
    stream << riffSize_;
    WriteChunkId(stream, "WAVE");
    WriteChunkId(stream, "fmt ");
    stream << fmtSize_ << formatTag_ << channels_ << sampleRate_ << byteRate_ << blockAlign_ << bitsPerSample_;
    if (fmtSize_ > kPlainFmtSize) {
        // Only an 18-byte chunk passes here, so a header read with a fmt size of 40 cannot be
        // written back; the fields above have already gone to the stream when this throws.
        if (fmtSize_ != kExtensibleFmtSize) throw StreamException("WavHeader::ToStream() Unexpected fmt chunk size.");
        stream << extensionSize_;
        if (extensionSize_ != 0) WriteArray(stream, extension_);
    }
    WriteChunkId(stream, "data");
    stream << dataSize_;
    return stream;
}

}  // namespace nwsinger2
