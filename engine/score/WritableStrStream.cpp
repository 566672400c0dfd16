/*
 * Passes formatted text straight to the engine stream: the buffer has no put area, so single
 * characters arrive in overflow and longer runs in xsputn.
 */
#include "engine/score/WritableStrStream.h"

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// The base is built before buffer_, so it starts with no buffer; rdbuf then attaches it and clears
// the bad state that caused.
WritableStrStream::WritableStrStream(IOutputStream& target) : std::ostream(nullptr), buffer_(target) {
    rdbuf(&buffer_);
}

WritableStrStream::~WritableStrStream() = default;

WritableStrStream::ForwardingBuffer::int_type WritableStrStream::ForwardingBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char byte = traits_type::to_char_type(ch);
    if (target_->Write(&byte, 1) != 1) return traits_type::eof();
    return ch;
}

std::streamsize WritableStrStream::ForwardingBuffer::xsputn(const char* text, std::streamsize count) {
    if (count <= 0) return 0;
    const uint64_t written = target_->Write(text, static_cast<uint64_t>(count));
    return static_cast<std::streamsize>(written);
}

}  // namespace nwsinger2
