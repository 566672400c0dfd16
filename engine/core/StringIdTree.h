#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/core/IStringIdMapper.h"
#include "engine/core/StreamableStringList.h"

namespace nwsinger2 {

// Strings mapped to ids 1, 2, 3, ... in insertion order through a bitwise
// binary trie. The node array is stored as it is, so its layout (fixed by the
// order of the Add calls) is part of the stored form.
//
// Node array: entry 0 is a placeholder, so that index 0 can mean "no node";
// the node at index k holds the id of a string at k (0 = none), the child for
// bit 1 at k + 1 and the child for bit 0 at k + 2. The root is node 1. Key
// bits are taken byte by byte, most significant bit first. A string sits at
// the first node where its path no longer shares a branch with any other
// string, or at the node where it ends on a byte boundary.
class StringIdTree : public IStringIdMapper, public IStreamReadable, public IStreamWritable {
public:
    StringIdTree();

    bool IsEmpty() const override { return nodes_.empty(); }
    // An id not below the number of strings throws std::out_of_range.
    const char* GetString(uint32_t id) const override;
    uint32_t Get(const std::string& key) const override;
    uint32_t Add(const std::string& key) override;
    uint64_t GetSize() const override { return strings_.GetCount() - 1; }
    void Clear();

    // Refuses (with StreamException) a form whose node array would send a
    // lookup outside itself, backwards, or to an id that has no string.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    struct Position {
        uint64_t byte;
        int bit;
    };

    static Position Next(Position position);

    uint32_t Find(const char* key) const;
    // Returns the node that received the id.
    size_t Insert(const char* text, uint64_t length, uint32_t id);
    void PushDown(size_t node, uint32_t id, Position position);
    size_t ChildFor(size_t node, uint8_t byte, int bit);
    // Byte index of string id, 0 past its end.
    uint8_t ByteOf(uint32_t id, uint64_t index) const;
    void ValidateNodes() const;

    StreamableStringList strings_;
    std::vector<int32_t> nodes_;
};

}  // namespace nwsinger2
