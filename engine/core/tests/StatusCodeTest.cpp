/*
 * Checks how status codes become result codes and texts, and how the three ladders turn exceptions
 * into result codes. One table of throwing functions is run through every ladder, so each row
 * shows side by side what the full, score and analyzer ladders return for the same exception. The
 * remaining tests check that a body's own result and an exception's message come through
 * unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/ResultLadders.h"
#include "engine/core/StatusCode.h"
#include "engine/core/StreamException.h"
#include "engine/core/SynthesizerException.h"

using namespace nwsinger2;

TEST(StatusCode, ResultCodesPassKnownValuesAndFoldOthersToOne) {
    struct Case {
        uint8_t code;
        int expected;
    };
    // 6 is the last code that passes through; 7 and 255 stand for the range above it, which folds
    // to 1.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 1}, {255, 1}};
    for (const Case& c : cases) EXPECT_EQ(ToResultCode(StatusCode(c.code)), c.expected) << int(c.code);
}

TEST(StatusCode, ConstantsAndTexts) {
    EXPECT_EQ(StatusCode::Success.GetCode(), 0);
    EXPECT_EQ(StatusCode::LogicError.GetCode(), 6);
    EXPECT_STREQ(StatusCode::GetText(2), "I/O error");
    EXPECT_STREQ(StatusCode::GetText(5), "Invalid input error");
    EXPECT_STREQ(StatusCode::GetText(200), "Unknown error");
}

namespace {

// The three numbers are the results expected from the full, score and analyzer ladder for the same
// thrower.
struct LadderCase {
    const char* what;
    std::function<void()> thrower;
    int full;
    int score;
    int analyzer;
};

// The body returns 0 after the thrower, so a nonzero result can only come from the ladder's
// handling of an exception.
template <typename Ladder>
int RunLadder(Ladder ladder, const std::function<void()>& thrower) {
    return ladder([&] {
        thrower();
        return 0;
    });
}

}  // namespace

// Handler order matters in the full ladder: out_of_range derives from logic_error, so it must be
// matched first to give 4 and not 6. The thrown int is no std::exception, which is why the score
// ladder gives 1 for it and not 5.
TEST(ResultLadders, EachExceptionMapsToItsCodeInEveryLadder) {
    const LadderCase cases[] = {
        {"no exception", [] {}, 0, 0, 0},
        {"stream", [] { throw StreamException("x"); }, 2, 5, 1},
        {"bad_alloc", [] { throw std::bad_alloc(); }, 3, 5, 1},
        {"out_of_range before logic_error", [] { throw std::out_of_range("x"); }, 4, 5, 1},
        {"invalid_argument is a logic error", [] { throw std::invalid_argument("x"); }, 6, 5, 1},
        {"logic_error", [] { throw std::logic_error("x"); }, 6, 5, 1},
        {"synthesizer exception", [] { throw SynthesizerException("A::B() C."); }, 1, 5, 1},
        {"runtime_error", [] { throw std::runtime_error("Failed to add beat mark."); }, 1, 5, 1},
        {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur)); }, 1, 5, 1},
        {"not a std::exception", [] { throw 42; }, 1, 1, 1},
    };
    for (const LadderCase& c : cases) {
        EXPECT_EQ(RunLadder([](auto&& b) { return RunWithFullLadder(b); }, c.thrower), c.full) << c.what;
        EXPECT_EQ(RunLadder([](auto&& b) { return RunWithScoreLadder(b); }, c.thrower), c.score) << c.what;
        EXPECT_EQ(RunLadder([](auto&& b) { return RunWithAnalyzerLadder(b); }, c.thrower), c.analyzer) << c.what;
    }
}

// A nonzero result is used because 0 could not be told from a ladder that drops the body's value.
TEST(ResultLadders, BodyResultPassesThroughWithoutException) {
    EXPECT_EQ(RunWithFullLadder([] { return 5; }), 5);
}

TEST(SynthesizerException, KeepsMessage) {
    const SynthesizerException original("Vocoder::Read() Dimension of parameters is wrong.");
    const SynthesizerException copy(original);
    EXPECT_STREQ(copy.what(), "Vocoder::Read() Dimension of parameters is wrong.");
}
