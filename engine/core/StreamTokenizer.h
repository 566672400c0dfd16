#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// Reads separator-delimited tokens from a stream one byte at a time. With the
// skip flag on (the default) runs of separators are skipped and no token is
// empty; with it off every separator ends a token. A stream error counts as
// the end of the stream; HasStreamFailed tells the two apart afterwards, so a
// reader can report a broken source instead of a short but valid text.
class StreamTokenizer {
public:
    static constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

    explicit StreamTokenizer(IInputStream* stream);
    virtual ~StreamTokenizer() = default;

    // False at the end of the stream with nothing read, or when the token
    // reached the maximum length.
    bool GetNextToken();
    // GetNextToken, but also false once the stream has failed, so that a
    // token the failure cut off never passes for a whole one.
    bool GetNextWholeToken() { return GetNextToken() && !streamFailed_; }

    const std::string& GetToken() const { return token_; }
    const std::string& GetSeparators() const { return separators_; }
    void SetSeparators(const std::string& separators) { separators_ = separators; }
    bool GetSkipLeadingSeparators() const { return skipLeadingSeparators_; }
    void SetSkipLeadingSeparators(bool skip) { skipLeadingSeparators_ = skip; }
    uint64_t GetMaxTokenLength() const { return maxTokenLength_; }
    void SetMaxTokenLength(uint64_t length) { maxTokenLength_ = length; }
    bool HasStreamFailed() const { return streamFailed_; }

private:
    bool ReadByte(char& byte);
    bool IsSeparator(char byte) const;

    IInputStream* stream_;
    std::string token_;
    std::string separators_ = " \n\t\r";
    bool skipLeadingSeparators_ = true;
    uint64_t maxTokenLength_ = kUnlimited;
    bool streamFailed_ = false;
};

}  // namespace nwsinger2
