#pragma once

#include <stdexcept>
#include <string>

namespace Ort {

// A failed call into ONNX Runtime: its own message and error code.
class Exception : public std::runtime_error {
public:
    Exception(const std::string& message, int errorCode) : std::runtime_error(message), errorCode_(errorCode) {}

    int GetErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

}  // namespace Ort
