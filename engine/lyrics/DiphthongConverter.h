#pragma once

#include <map>
#include <string>
#include <utility>

namespace nwsinger2 {

// How a held vowel with its tone is cut: the part sung where it starts (the
// head) and the part carried on to the following notes (the tail), so that
// a diphthong can glide across notes. Keys and values are a phoneme followed
// by one tone character.
class DiphthongConverter {
public:
    DiphthongConverter() = default;
    virtual ~DiphthongConverter() = default;

    // Rules "key:head,tail" separated by ";"; rules of another shape are
    // ignored and the first rule for a key wins.
    void Load(const std::string& rules);
    void Clear() { entries_.clear(); }
    bool AddEntry(const std::string& key, const std::string& head, const std::string& tail);
    // The key itself when it has no entry.
    const std::string& GetHead(const std::string& key) const;
    const std::string& GetTail(const std::string& key) const;
    // phoneme and tone become the head (or tail) of phoneme + tone, cut
    // before its last byte. An empty head or tail throws std::out_of_range.
    void SplitHead(std::string& phoneme, std::string& tone) const;
    void SplitTail(std::string& phoneme, std::string& tone) const;

private:
    std::map<std::string, std::pair<std::string, std::string>> entries_;
};

}  // namespace nwsinger2
