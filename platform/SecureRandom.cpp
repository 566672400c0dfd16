/*
 * Fills a buffer from getrandom, looping because one call may give fewer bytes than asked.
 */
#include "platform/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace cantelo::platform {

bool FillSecureRandom(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            // A signal came before any byte was delivered, so the same remainder is asked for
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace cantelo::platform
