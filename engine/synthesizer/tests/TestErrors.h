#pragma once

#include <exception>
#include <string>

namespace nwsinger2::testing {

// The message of what the call throws, or "no error".
template <typename Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace nwsinger2::testing
