#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/IStreamable.h"
#include "engine/core/IStringIdMapper.h"
#include "engine/core/StreamableStringList.h"

namespace nwsinger2 {

// A two-way map between texts and dense ids: the id of a text is its index
// in a string list whose element 0 is the empty text. The stored form is the
// string list's; the lookup index is rebuilt when reading.
class StringIdMap : public IStringIdMapper, public IStreamReadable, public IStreamWritable {
public:
    StringIdMap();

    // True while the lookup index is empty (a new or cleared map).
    bool IsEmpty() const override { return index_.empty(); }
    // The empty text for an id beyond the list.
    const char* GetString(uint32_t id) const override;
    // 0 for the empty text and for a text not in the map.
    uint32_t Get(const std::string& key) const override;
    uint32_t Add(const std::string& key) override;
    uint64_t GetSize() const override;
    void Clear();

    // A text stored twice is refused with StreamException and a cleared map.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    StreamableStringList strings_;
    std::map<std::string, uint32_t> index_;
};

}  // namespace nwsinger2
