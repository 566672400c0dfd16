#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// The RIFF/WAVE header up to the first sample byte. The setters keep the
// derived fields (byte rate, block align, RIFF size) consistent; the writer
// writes the fields as they stand.
class WavHeader : public IStreamable {
public:
    static constexpr uint16_t kFormatPcm = 1;
    static constexpr uint16_t kFormatIeeeFloat = 3;

    WavHeader() = default;

    // 44 for the plain fmt chunk, else 46 plus the extension bytes.
    uint64_t GetHeaderSize() const;

    void SetSampleRate(uint32_t sampleRate);
    void SetBitsPerSample(uint16_t bitsPerSample);
    // The RIFF size counts the pad byte that follows sample data of odd size.
    void SetDataSize(uint32_t dataSize);
    void SetFormatTag(uint16_t formatTag) { formatTag_ = formatTag; }

    uint32_t GetRiffSize() const { return riffSize_; }
    uint32_t GetFmtSize() const { return fmtSize_; }
    uint16_t GetFormatTag() const { return formatTag_; }
    uint16_t GetChannels() const { return channels_; }
    uint32_t GetSampleRate() const { return sampleRate_; }
    uint32_t GetByteRate() const { return byteRate_; }
    uint16_t GetBlockAlign() const { return blockAlign_; }
    uint16_t GetBitsPerSample() const { return bitsPerSample_; }
    uint16_t GetExtensionSize() const { return extensionSize_; }
    const std::vector<uint8_t>& GetExtension() const { return extension_; }
    uint32_t GetDataSize() const { return dataSize_; }

    // Checks only the chunk structure and stops at the first sample byte; a
    // chunk of odd size is followed by a pad byte, which is skipped.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    void ReadFmtChunk(IInputStream& stream, uint32_t size);

    uint32_t riffSize_ = 36;
    uint32_t fmtSize_ = 16;
    uint16_t formatTag_ = kFormatPcm;
    uint16_t channels_ = 1;
    uint32_t sampleRate_ = 0;
    uint32_t byteRate_ = 0;
    uint16_t blockAlign_ = 2;
    uint16_t bitsPerSample_ = 16;
    uint16_t extensionSize_ = 0;
    std::vector<uint8_t> extension_;
    uint32_t dataSize_ = 0;
};

}  // namespace nwsinger2
