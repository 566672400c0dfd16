#pragma once

#include <cstdint>
#include <string>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// A seekable input stream over text: in place over a caller's string or
// zero-terminated text, or over a string handed to it.
class ConverterFromStringToInputStream : public IInputRandomAccessStream {
public:
    explicit ConverterFromStringToInputStream(const std::string& text);
    explicit ConverterFromStringToInputStream(std::string&& text);
    explicit ConverterFromStringToInputStream(const char* text);

    ConverterFromStringToInputStream(const ConverterFromStringToInputStream&) = delete;
    ConverterFromStringToInputStream& operator=(const ConverterFromStringToInputStream&) = delete;

    uint64_t Read(void* buffer, uint64_t count) override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }

private:
    std::string owned_;
    const char* bytes_;
    uint64_t position_ = 0;
    uint64_t size_;
};

}  // namespace nwsinger2
