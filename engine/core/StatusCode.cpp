/*
 * Defines the status constants and maps a raw code to its text or result code; in both mappings a
 * code above the highest known one is treated as 1.
 */
#include "engine/core/StatusCode.h"

namespace nwsinger2 {

namespace {
constexpr uint8_t kHighestKnownCode = 6;
// Indexed by code, so the order must match the constants below and kHighestKnownCode must stay the
// last index.
const char* const kCodeTexts[] = {
    "Success",          "Unknown error",      "I/O error",   "Memory allocation error",
    "Out of range error", "Invalid input error", "Logic error",
};
}  // namespace

const StatusCode StatusCode::Success{0};
const StatusCode StatusCode::UnknownError{1};
const StatusCode StatusCode::IoError{2};
const StatusCode StatusCode::MemoryAllocationError{3};
const StatusCode StatusCode::OutOfRangeError{4};
const StatusCode StatusCode::InvalidInputError{5};
const StatusCode StatusCode::LogicError{6};

const char* StatusCode::GetText(uint8_t code) {
    return code <= kHighestKnownCode ? kCodeTexts[code] : kCodeTexts[1];
}

int ToResultCode(const StatusCode& status) {
    const uint8_t code = status.GetCode();
    return code <= kHighestKnownCode ? code : 1;
}

}  // namespace nwsinger2
