/*
 * Turns the text of a tree record into a filled question table and tree list in one pass over its
 * tokens. The token decides who reads next: a question definition or a tree body is read by its
 * own class from the same stream, after which the token loop goes on. A failure at any point
 * empties both lists, so the caller is not left with half a record.
 */
#include "engine/voice/HmmTreeRecord.h"

#include <limits>
#include <string>

#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/voice/HmmQuestionTable.h"

namespace nwsinger2 {

namespace {

constexpr const char* kQuestionDefinition = "QS";
constexpr uint64_t kFirstStateNumber = 2;
constexpr int64_t kDecimalBase = 10;

}  // namespace

bool LoadHmmTreeRecord(IInputStream& stream, HmmQuestionTable& questions, LabelPatternPool& pool,
                       std::vector<std::unique_ptr<HmmTree>>& trees) {
    auto fail = [&] {
        questions.Clear();
        trees.clear();
    };
    try {
        StreamTokenizer tokenizer(&stream);
        while (tokenizer.GetNextWholeToken()) {
            const std::string token = tokenizer.GetToken();
            bool loaded = true;
            if (token == kQuestionDefinition) {
                loaded = questions.AddQuestion(stream);
            } else if (const uint64_t state = ParseBracketedNumber(token); state != 0) {
                // The first test keeps the subtraction from wrapping below zero for state 1, the
                // second keeps the index within 32 bits. State 2 becomes index 0.
                if (state < kFirstStateNumber || state - kFirstStateNumber > std::numeric_limits<uint32_t>::max()) {
                    fail();
                    return false;
                }
                auto tree = std::make_unique<HmmTree>(questions, pool);
                loaded = tree->Load(token, stream);
                tree->SetStateIndex(static_cast<uint32_t>(state - kFirstStateNumber));
                if (loaded) trees.push_back(std::move(tree));
            }
            if (!loaded) {
                fail();
                return false;
            }
        }
        // A broken stream must not pass for a record that ends early.
        if (tokenizer.HasStreamFailed()) {
            fail();
            return false;
        }
    } catch (...) {
        fail();
        throw;
    }
    return true;
}

// Brackets around 0 or around nothing give the same result as no brackets, so the record loop
// ignores such tokens.
uint64_t ParseBracketedNumber(const std::string& token) {
    const size_t open = token.find('[');
    if (open == std::string::npos) return 0;
    const size_t close = token.find(']', open + 1);
    if (close == std::string::npos || close == open + 1) return 0;
    return std::stoull(token.substr(open + 1, close - open - 1));
}

int64_t ParseTrailingNumber(const std::string& text) {
    size_t begin = text.size();
    while (begin > 0 && IsDigit(text[begin - 1])) --begin;
    if (begin == text.size()) return -1;
    int64_t number = 0;
    for (size_t i = begin; i < text.size(); ++i) {
        number = number * kDecimalBase + (text[i] - '0');
        // Checked after each digit, so that the next multiplication fits 64 bits however long the
        // run of digits is. "s2_107" goes through 1 and 10 to 107.
        if (number > std::numeric_limits<int32_t>::max()) return -1;
    }
    return number;
}

}  // namespace nwsinger2
