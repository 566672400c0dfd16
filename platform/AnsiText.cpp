/*
 * Converts CP932 text to UTF-8 with iconv, one output block at a time, in a loop that runs until
 * the input is used up. Converter holds the iconv handle for the length of one call and closes it
 * on every way out.
 */
#include "platform/AnsiText.h"

#include <iconv.h>

#include <cerrno>

namespace cantelo::platform {

namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
constexpr size_t kOutputBlockBytes = 4096;

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not as null.
    bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};

}  // namespace

std::string AnsiToUtf8(const std::string& text) {
    const std::string input(text.c_str());
    if (input.empty()) return std::string();
    Converter converter("UTF-8", kAnsiCodePage);
    if (!converter.IsOpen()) return std::string();

    std::string utf8;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char block[kOutputBlockBytes];
    while (inLeft > 0) {
        char* out = block;
        size_t outLeft = sizeof block;
        const size_t result = iconv(converter.Get(), &in, &inLeft, &out, &outLeft);
        utf8.append(block, static_cast<size_t>(out - block));
        // E2BIG only means the block is full: iconv has already moved in and inLeft on, so the
        // next round continues with an emptied block.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: an invalid or cut-off character. Mark it and go on
        // after its first byte, as the system conversion does.
        utf8 += kReplacementUtf8;
        // So the bytes 41 81 give "A" and then one U+FFFD for the cut-off lead byte.
        ++in;
        --inLeft;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    return utf8;
}

}  // namespace cantelo::platform
