#pragma once

#include <stdexcept>
#include <string>

namespace nwsinger2 {

// The engine's general error. Messages read "Class::Method() Problem.".
class SynthesizerException : public std::runtime_error {
public:
    explicit SynthesizerException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace nwsinger2
