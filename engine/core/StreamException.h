#pragma once

#include <stdexcept>
#include <string>

namespace nwsinger2 {

// Raised by the engine streams and by every reader of stored data.
class StreamException : public std::runtime_error {
public:
    explicit StreamException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace nwsinger2
