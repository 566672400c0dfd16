#pragma once

#include <gtest/gtest.h>

namespace nwsinger2::testing {

// Expects body to throw Exception (or a subclass) whose what() is text.
template <typename Exception, typename Body>
void ExpectThrowWithText(Body body, const char* text) {
    try {
        body();
        ADD_FAILURE() << "expected: " << text;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

}  // namespace nwsinger2::testing
