#pragma once

#include <map>
#include <string>
#include <utility>

namespace nwsinger2 {

// How a held vowel is split between the note that starts it (head) and the
// note that holds it on (tail), per vowel, such as a diphthong whose glide
// is sung last.
class StretchRule {
public:
    class Result {
    public:
        Result() = default;
        Result(std::string headText, std::string tailText) : head(std::move(headText)), tail(std::move(tailText)) {}
        virtual ~Result() = default;

        std::string head;
        std::string tail;
    };

    StretchRule() = default;
    virtual ~StretchRule() = default;

    // Rules "vowel:head,tail" separated by ";" (blanks also separate). False
    // at the first malformed or repeated rule; earlier rules stay.
    bool Parse(const std::string& text);
    // False, and nothing changes, when the vowel has a rule already.
    bool AddRule(const std::string& vowel, const std::string& head, const std::string& tail);
    // The vowel's rule, or one whose head and tail are empty.
    const Result& Find(const std::string& vowel) const;
    void Clear() { rules_.clear(); }

private:
    std::map<std::string, Result> rules_;
    Result default_;
};

}  // namespace nwsinger2
