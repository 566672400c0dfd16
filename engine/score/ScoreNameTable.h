#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nwsinger2 {

constexpr size_t kNameNotFound = static_cast<size_t>(-1);

// Index of the first of count names equal to the text once its ASCII letters
// are lower-cased; kNameNotFound when none is.
size_t FindLowerCaseName(const std::string& text, const char* const* names, size_t count);

// The same, but no match throws std::runtime_error with the given message.
uint64_t LookUpName(const std::string& text, const char* const* names, size_t count, const char* failure);

}  // namespace nwsinger2
