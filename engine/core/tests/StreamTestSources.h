#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2::testing {

// Delivers its bytes at most `step` at a time, to exercise callers' loops.
class TricklingInput : public IInputStream {
public:
    TricklingInput(std::vector<uint8_t> bytes, uint64_t step) : bytes_(std::move(bytes)), step_(step) {}
    uint64_t Read(void* buffer, uint64_t count) override {
        const uint64_t n = std::min<uint64_t>({count, step_, bytes_.size() - position_});
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    uint64_t Consumed() const { return position_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t step_;
    uint64_t position_ = 0;
};

// Takes at most `step` bytes per call and stops taking after `capacity`.
class LimitedOutput : public IOutputStream {
public:
    LimitedOutput(uint64_t step, uint64_t capacity) : step_(step), capacity_(capacity) {}
    uint64_t Write(const void* bytes, uint64_t count) override {
        const uint64_t n = std::min<uint64_t>({count, step_, capacity_ - written.size()});
        const auto* source = static_cast<const uint8_t*>(bytes);
        written.insert(written.end(), source, source + n);
        return n;
    }
    std::vector<uint8_t> written;

private:
    uint64_t step_;
    uint64_t capacity_;
};

// Gives its bytes one at a time and fails every read after the first `good`.
class FailingInput : public IInputStream {
public:
    FailingInput(std::string bytes, size_t good) : bytes_(std::move(bytes)), good_(good) {}
    uint64_t Read(void* buffer, uint64_t count) override {
        if (position_ >= good_) throw StreamException("broken");
        if (count == 0 || position_ >= bytes_.size()) return 0;
        static_cast<char*>(buffer)[0] = bytes_[position_++];
        return 1;
    }

private:
    std::string bytes_;
    size_t good_;
    size_t position_ = 0;
};

// A random-access stream over its bytes whose reads fail from position
// `good` on; seeking back before it makes them work again.
class FailingRandomAccessInput : public IInputRandomAccessStream {
public:
    FailingRandomAccessInput(std::string bytes, uint64_t good)
        : bytes_(std::move(bytes)), memory_(bytes_.data(), bytes_.size()), good_(good) {}
    FailingRandomAccessInput(const FailingRandomAccessInput&) = delete;
    FailingRandomAccessInput& operator=(const FailingRandomAccessInput&) = delete;
    uint64_t Read(void* buffer, uint64_t count) override {
        const uint64_t position = memory_.GetPosition();
        if (position >= good_) throw StreamException("broken");
        return memory_.Read(buffer, std::min<uint64_t>(count, good_ - position));
    }
    int64_t Seek(int32_t offset, int32_t origin) override { return memory_.Seek(offset, origin); }
    uint64_t GetPosition() override { return memory_.GetPosition(); }

private:
    std::string bytes_;
    ConstMemoryStream memory_;
    uint64_t good_;
};

}  // namespace nwsinger2::testing
