/*
 * Looks up 64-bit ids in an ordered map and moves the map to and from a stream as a count followed
 * by pairs.
 */
#include "engine/text/IdConverter.h"

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

uint64_t IdConverter::Find(uint64_t key) const {
    const auto found = map_.find(key);
    // Uses find rather than operator[], which would insert the missing key and is not available on
    // a const map.
    return found == map_.end() ? 0 : found->second;
}

IInputStream& IdConverter::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint64_t count = 0;
        stream >> count;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t key = 0;
            uint64_t value = 0;
            stream >> key >> value;
            // emplace keeps the existing value when the key is present and reports false, so a
            // duplicate is noticed instead of overwriting.
            if (!map_.emplace(key, value).second) {
                throw StreamException("StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& IdConverter::ToStream(IOutputStream& stream) {
    stream << static_cast<uint64_t>(map_.size());
    // The map iterates in ascending key order, so equal contents give equal bytes.
    for (const auto& [key, value] : map_) stream << key << value;
    return stream;
}

}  // namespace nwsinger2
