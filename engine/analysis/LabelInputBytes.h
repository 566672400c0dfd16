#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/analysis/ScoreLabelPosition.h"

namespace nwsinger2 {

// Appends values as raw bytes for comparing: numbers as their eight bytes,
// doubles as their bits, texts with their length first, so that two runs of
// appends give equal bytes exactly when they appended equal values. The bytes
// gather in a small buffer first and reach the string when it fills and when
// the writer goes: a song's notes make tens of appends each.
class LabelInputBytes {
public:
    explicit LabelInputBytes(std::string& bytes) : bytes_(bytes) {}
    LabelInputBytes(const LabelInputBytes&) = delete;
    LabelInputBytes& operator=(const LabelInputBytes&) = delete;
    ~LabelInputBytes() { Flush(); }

    void Number(uint64_t value) {
        if (used_ + sizeof value > kBufferBytes) Flush();
        std::memcpy(buffer_ + used_, &value, sizeof value);
        used_ += sizeof value;
    }
    void Signed(int64_t value) { Number(static_cast<uint64_t>(value)); }
    void Bits(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Number(bits);
    }
    void Text(const std::string& text) {
        Number(text.size());
        if (used_ + text.size() > kBufferBytes) {
            Flush();
            bytes_ += text;
            return;
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void Position(const ScoreLabelPosition& position) {
        Number(position.GetCount());
        Bits(position.GetSeconds());
        Number(position.GetTicks());
    }
    void Flush() {
        bytes_.append(buffer_, used_);
        used_ = 0;
    }

private:
    static constexpr size_t kBufferBytes = 512;

    std::string& bytes_;
    char buffer_[kBufferBytes];
    size_t used_ = 0;
};

}  // namespace nwsinger2
