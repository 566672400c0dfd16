#pragma once

#include <ostream>
#include <streambuf>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// A standard text stream whose every piece of text goes on at once, as bytes,
// to an engine output stream (not owned). A failing engine stream leaves this
// stream bad instead of throwing through the formatting code.
class WritableStrStream : public std::ostream {
public:
    explicit WritableStrStream(IOutputStream& target);
    WritableStrStream(const WritableStrStream&) = delete;
    WritableStrStream& operator=(const WritableStrStream&) = delete;
    ~WritableStrStream() override;

private:
    class ForwardingBuffer : public std::streambuf {
    public:
        explicit ForwardingBuffer(IOutputStream& target) : target_(&target) {}

    protected:
        int_type overflow(int_type ch) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        IOutputStream* target_;
    };

    ForwardingBuffer buffer_;
};

}  // namespace nwsinger2
