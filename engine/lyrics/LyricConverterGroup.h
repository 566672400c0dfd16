#pragma once

#include <vector>

#include "engine/lyrics/ILyricConverter.h"

namespace nwsinger2 {

// Converters in order, standing where one converter is expected: each member
// converts the still unconverted label notes of its languages (and those
// without a language) that earlier members left. Members are not owned.
class LyricConverterGroup : public ILyricConverter {
public:
    LyricConverterGroup() = default;
    ~LyricConverterGroup() override = default;

    // A null converter throws std::invalid_argument and leaves the list as it was.
    void AddConf(ILyricConverter* converter);
    void Clear() { members_.clear(); }

    // Always true; members' results are not looked at.
    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    // The first member's; "sil" for an empty group.
    void GetSilencePhoneme(std::string& out) const override;
    bool IsSupportedLanguage(int32_t language) const override;
    // The first member that answers true fills out.
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override;

private:
    void ConvertWith(ILyricConverter& member, const std::string& encoding, ConvertableIterator first,
                     ConvertableIterator last) const;

    std::vector<ILyricConverter*> members_;
};

}  // namespace nwsinger2
