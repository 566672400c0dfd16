#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ISettableStringList.h"

namespace nwsinger2 {

// A list that grows to whatever index is set; entries never set are empty.
class VariableLengthStringList : public ISettableStringList {
public:
    void Set(uint64_t index, const char* text) override;
    void Clear() { items_.clear(); }

    uint64_t GetSize() const { return items_.size(); }
    const std::string& Get(uint64_t index) const { return items_.at(index); }

private:
    std::vector<std::string> items_;
};

}  // namespace nwsinger2
