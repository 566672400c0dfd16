/*
 * Cuts the text in one pass in the constructor, adding one token and one separator per step so
 * that equal indices belong together. The getters only check the index and read the lists.
 */
#include "engine/core/StringTokenizer.h"

#include <stdexcept>

namespace nwsinger2 {

namespace {

// The same text on every platform for a bad token or separator index.
constexpr const char* kBadSubscript = "invalid vector subscript";

}  // namespace

StringTokenizer::StringTokenizer(const std::string& text, const std::string& delimiters, bool merge,
                                 std::vector<std::string>* target)
    : tokens_(target != nullptr ? target : &ownTokens_) {
    // The text must not be an element of target, since this would destroy it before it is read.
    tokens_->clear();
    size_t position = 0;
    while (position < text.size()) {
        size_t end = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, position);
        if (end == std::string::npos) end = text.size();
        tokens_->push_back(text.substr(position, end - position));
        size_t next = end;
        if (end < text.size()) {
            // With "," as delimiter, "a,,b" merged gives "a" and "b" with separators ",," and "";
            // unmerged it gives "a", "" and "b" with ",", "," and "".
            next = merge ? text.find_first_not_of(delimiters, end) : end + 1;
            if (next == std::string::npos) next = text.size();
        } else {
            next = text.size() + 1;
        }
        separators_.push_back(end < text.size() ? text.substr(end, next - end) : std::string());
        position = next;
    }
}

std::string& StringTokenizer::GetToken(size_t index) {
    if (index >= tokens_->size()) throw std::out_of_range(kBadSubscript);
    return (*tokens_)[index];
}

const std::string& StringTokenizer::GetSeparator(size_t index) const {
    if (index >= separators_.size()) throw std::out_of_range(kBadSubscript);
    return separators_[index];
}

}  // namespace nwsinger2
