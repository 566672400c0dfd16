/*
 * Finds a pattern string's id in a trie and keeps the compiled pattern at that index in patterns_,
 * so a repeated string costs only a lookup. New strings are split by the analyzer into scratch_,
 * and the non-empty pieces become the constraints. The stream form is the trie, the pattern count
 * and the patterns in id order.
 */
#include "engine/voice/LabelPatternPool.h"

#include <limits>
#include <stdexcept>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/labels/LabelAnalyzer.h"

namespace nwsinger2 {

LabelPatternPool::LabelPatternPool(const LabelAnalyzer& analyzer) : analyzer_(analyzer) {}

uint32_t LabelPatternPool::AddPattern(const std::string& pattern) {
    if (pattern.empty()) throw std::invalid_argument("LabelPattern::AddPattern() Pattern string is empty.");
    uint32_t id = 0;
    if (trie_.Get(pattern.data(), pattern.size(), id)) return id;
    if (patterns_.size() >= kRejected) throw std::overflow_error("LabelPatternPool::AddPattern() Too many patterns.");
    auto compiled = std::make_unique<LabelPattern>();
    scratch_.Clear();
    const uint64_t pieces = analyzer_.GetDelimiterCount();
    // One slot fewer than the delimiters: 4 delimiters give 3 contexts. Zero is handled apart
    // because the unsigned subtraction would wrap round.
    scratch_.Resize(pieces == 0 ? 0 : pieces - 1);
    if (!analyzer_.Analyze(pattern, scratch_)) return kRejected;
    for (uint64_t context = 0; context < scratch_.GetCount(); ++context) {
        if (*scratch_.Get(context) != '\0') compiled->Set(context, scratch_.Get(context));
    }
    // The id is the index the pattern is about to take, so nothing may be appended between here
    // and the push_back.
    id = static_cast<uint32_t>(patterns_.size());
    trie_.Add(pattern.data(), pattern.size(), id);
    patterns_.push_back(std::move(compiled));
    return id;
}

const LabelPattern& LabelPatternPool::GetPattern(uint32_t id) const {
    if (id >= patterns_.size()) throw std::out_of_range("LabelPatternPool::GetPattern() Invalid pattern id.");
    return *patterns_[id];
}

void LabelPatternPool::Clear() {
    ++generation_;
    patterns_.clear();
    trie_.Clear();
    scratch_.Clear();
}

IInputStream& LabelPatternPool::FromStream(IInputStream& stream) {
    ++generation_;
    try {
        trie_.FromStream(stream);
        uint32_t count = 0;
        stream >> count;
        // Patterns already present are refilled in place, so a reference to one can show new
        // content after a read; the new generation number signals this.
        if (patterns_.size() > count) patterns_.resize(count);
        for (uint32_t id = 0; id < count; ++id) {
            if (id == patterns_.size()) patterns_.push_back(std::make_unique<LabelPattern>());
            patterns_[id]->FromStream(stream);
        }
        trie_.ForEachValue([count](uint32_t id) {
            if (id >= count) throw StreamException("LabelPatternPool::FromStream() Pattern id is out of range.");
        });
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& LabelPatternPool::ToStream(IOutputStream& stream) {
    trie_.ToStream(stream);
    stream << static_cast<uint32_t>(patterns_.size());
    for (const auto& pattern : patterns_) pattern->ToStream(stream);
    return stream;
}

}  // namespace nwsinger2
