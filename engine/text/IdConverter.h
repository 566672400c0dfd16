#pragma once

#include <cstdint>
#include <map>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// A mapping from one 64-bit id to another.
//
// Stored form (little-endian): the pair count (u64), then each key and value
// (u64 each); written in key order, read in any order.
class IdConverter : public IStreamReadable, public IStreamWritable {
public:
    void Clear() { map_.clear(); }
    // 0 for a key without mapping (a stored 0 reads the same).
    uint64_t Find(uint64_t key) const;

    // A key stored twice is refused with StreamException; any failure leaves
    // the converter empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::map<uint64_t, uint64_t> map_;
};

}  // namespace nwsinger2
