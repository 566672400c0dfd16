#pragma once

#include <string>
#include <vector>

namespace nwsinger2 {

// Splits a text at any of a set of delimiter characters, keeping beside each
// token the delimiter text that followed it. A delimiter at the start gives an
// empty first token; one at the very end gives no empty last token; with
// merge set, a run of delimiters is one separator.
class StringTokenizer {
public:
    // Tokens go into target (emptied first) when one is given, else into the
    // tokenizer's own list.
    StringTokenizer(const std::string& text, const std::string& delimiters, bool merge,
                    std::vector<std::string>* target = nullptr);
    virtual ~StringTokenizer() = default;

    StringTokenizer(const StringTokenizer&) = delete;
    StringTokenizer& operator=(const StringTokenizer&) = delete;

    // A bad index throws std::out_of_range.
    std::string& GetToken(size_t index);
    const std::string& GetSeparator(size_t index) const;
    size_t GetTokenCount() const { return tokens_->size(); }

private:
    std::vector<std::string> ownTokens_;
    std::vector<std::string>* tokens_;
    std::vector<std::string> separators_;
};

}  // namespace nwsinger2
