/*
 * Builds a token byte by byte until a separator, the length limit or the end of the stream; the
 * separator that ends a token is consumed and dropped.
 */
#include "engine/core/StreamTokenizer.h"

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {
constexpr size_t kReservedTokenBytes = 1024;
}

StreamTokenizer::StreamTokenizer(IInputStream* stream) : stream_(stream) {
    token_.reserve(kReservedTokenBytes);
}

bool StreamTokenizer::ReadByte(char& byte) {
    try {
        return stream_->Read(&byte, 1) == 1;
    } catch (const StreamException&) {
        streamFailed_ = true;
        return false;
    }
}

bool StreamTokenizer::IsSeparator(char byte) const {
    return separators_.find(byte) != std::string::npos;
}

bool StreamTokenizer::GetNextToken() {
    token_.clear();
    char byte = 0;
    if (skipLeadingSeparators_) {
        do {
            if (!ReadByte(byte)) return false;
        } while (IsSeparator(byte));
        token_ += byte;
    }
    // With skipping on, the first byte is already in the token and does not count: a limit of 3
    // passes "abc " and refuses "abcd".
    for (uint64_t taken = 0; taken < maxTokenLength_; ++taken) {
        if (!ReadByte(byte)) return !token_.empty();
        if (IsSeparator(byte)) return true;
        token_ += byte;
    }
    return false;
}

}  // namespace nwsinger2
