#pragma once

#include <cstdint>

namespace nwsinger2 {

// Outcome of an engine operation; the facade hands the code out as a plain int.
class StatusCode {
public:
    explicit constexpr StatusCode(uint8_t code = 0) : code_(code) {}
    virtual ~StatusCode() = default;
    StatusCode(const StatusCode&) = default;
    StatusCode& operator=(const StatusCode&) = default;

    uint8_t GetCode() const { return code_; }
    bool operator==(const StatusCode& other) const { return code_ == other.code_; }
    bool operator!=(const StatusCode& other) const { return code_ != other.code_; }

    static const StatusCode Success;
    static const StatusCode UnknownError;
    static const StatusCode IoError;
    static const StatusCode MemoryAllocationError;
    static const StatusCode OutOfRangeError;
    static const StatusCode InvalidInputError;
    static const StatusCode LogicError;

    // Fixed text of a known code; "Unknown error" for any other byte.
    static const char* GetText(uint8_t code);

private:
    uint8_t code_;
};

// Codes 0..6 pass through; any other byte becomes 1.
int ToResultCode(const StatusCode& status);

}  // namespace nwsinger2
