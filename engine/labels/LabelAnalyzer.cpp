#include "engine/labels/LabelAnalyzer.h"

#include <cstring>
#include <string_view>

#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr char kWildcard = '*';

// Hands context i to the target as context i + offset.
class ShiftedList : public ISettableStringList {
public:
    ShiftedList(ISettableStringList& target, uint64_t offset) : target_(target), offset_(offset) {}
    void Set(uint64_t index, const char* text) override { target_.Set(index + offset_, text); }

private:
    ISettableStringList& target_;
    uint64_t offset_;
};

}  // namespace

// Assigns the text after the prefix to contexts from depth - 1 on, where
// depth is the index of the delimiter after the context being matched.
// A plain value ends at the first occurrence of the delimiter after it; a
// wildcard tries the following delimiters from the nearest on. A branch that
// fails has written nothing, since values are written only once everything
// after them has matched; so a failure depends only on where the rest starts
// and at which context, and failures are remembered to keep patterns with
// many wildcards from backtracking without end.
class LabelAnalyzer::Matcher {
public:
    Matcher(const LabelAnalyzer& analyzer, std::string_view text, ISettableStringList& out)
        : delimiters_(analyzer.delimiters_), counters_(analyzer.counters_), text_(text), out_(out) {
        if (text.find(kWildcard) != std::string_view::npos) {
            failed_.assign((text.size() + 1) * delimiters_.size(), false);
        }
    }

    // rest starts at begin in the text; the last context is the one before
    // the suffix delimiter.
    bool Match(size_t begin, uint64_t depth) {
        if (!failed_.empty() && failed_[begin * delimiters_.size() + depth]) return false;
        const bool matched = MatchAt(begin, depth);
        if (!matched && !failed_.empty()) failed_[begin * delimiters_.size() + depth] = true;
        return matched;
    }

private:
    bool MatchAt(size_t begin, uint64_t depth) {
        const std::string_view rest = text_.substr(begin);
        if (rest.empty()) return false;
        if (rest.size() == 1 && rest[0] == kWildcard) return true;
        const uint64_t last = delimiters_.size() - 2;
        if (depth - 1 == last) {
            Write(depth - 1, rest);
            return true;
        }
        if (rest[0] != kWildcard) return MatchValue(begin, depth);
        for (uint64_t k = depth; k <= last; ++k) {
            const std::string& delimiter = delimiters_[k];
            if (rest.size() <= 1 + delimiter.size()) continue;
            if (rest.compare(1, delimiter.size(), delimiter) != 0) continue;
            if (Match(begin + 1 + delimiter.size(), k + 1)) return true;
        }
        return false;
    }

    bool MatchValue(size_t begin, uint64_t depth) {
        const std::string_view rest = text_.substr(begin);
        const std::string& delimiter = delimiters_[depth];
        const size_t length = delimiter.size();
        if (length + 1 >= rest.size()) return false;
        const size_t position = FindDelimiter(rest, delimiter);
        if (position == std::string_view::npos) return false;
        if (!Match(begin + position + length, depth + 1)) return false;
        Write(depth - 1, rest.substr(0, position));
        return true;
    }

    // The first position from 1 on where the delimiter starts and ends before
    // the end of rest; positions whose byte is in no delimiter are skipped.
    size_t FindDelimiter(std::string_view rest, const std::string& delimiter) const {
        const size_t length = delimiter.size();
        for (size_t p = 1; p + length < rest.size(); ++p) {
            if (length != 0) {
                const void* found = std::memchr(rest.data() + p, delimiter[0], rest.size() - length - p);
                if (found == nullptr) return std::string_view::npos;
                p = static_cast<const char*>(found) - rest.data();
                if (rest.compare(p, length, delimiter) == 0) return p;
            } else if (counters_[static_cast<unsigned char>(rest[p])] != 0) {
                return p;
            }
        }
        return std::string_view::npos;
    }

    void Write(uint64_t context, std::string_view value) {
        value_.assign(value.data(), value.size());
        out_.Set(context, value_.c_str());
    }

    const std::vector<std::string>& delimiters_;
    const std::array<uint64_t, 256>& counters_;
    std::string_view text_;
    ISettableStringList& out_;
    std::vector<bool> failed_;
    std::string value_;
};

LabelAnalyzer::LabelAnalyzer(const std::string& format) {
    SetFormat(format);
}

void LabelAnalyzer::SetFormat(const std::string& format) {
    Clear();
    if (format.empty()) return;
    StringTokenizer tokenizer(format, std::string(1, kWildcard), false, &delimiters_);
    if (format.back() == kWildcard) delimiters_.emplace_back();
    for (const std::string& delimiter : delimiters_) {
        for (char c : delimiter) ++counters_[static_cast<unsigned char>(c)];
    }
}

void LabelAnalyzer::Clear() {
    delimiters_.clear();
    counters_.fill(0);
}

bool LabelAnalyzer::Analyze(const std::string& text, ISettableStringList& out) const {
    const uint64_t count = delimiters_.size();
    if (count == 0) return true;
    if (count < 2 || text.empty()) return false;
    const std::string& prefix = delimiters_.front();
    const std::string& suffix = delimiters_.back();
    size_t begin = 0;
    size_t end = text.size();
    if (!prefix.empty() && text.front() != kWildcard) {
        if (text.compare(0, prefix.size(), prefix) != 0) return false;
        begin = prefix.size();
    }
    if (!suffix.empty() && text.back() != kWildcard) {
        if (text.size() < suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return false;
        }
        end = text.size() - suffix.size();
    }
    if (end < begin) return false;
    const std::string_view rest(text.data() + begin, end - begin);
    if (count == 2) {
        const std::string value(rest);
        out.Set(0, value.c_str());
        return true;
    }
    Matcher matcher(*this, rest, out);
    return matcher.Match(0, 1);
}

}  // namespace nwsinger2
