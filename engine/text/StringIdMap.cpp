/*
 * Numbers strings in both directions: strings_ gives the text of an id, index_ the id of a text.
 * Add and FromStream fill the two together and Clear resets both, so a change to one must reach
 * the other. The constructor, Clear and Add put the empty text at id 0, which lets 0 also mean
 * "not found" in Get.
 */
#include "engine/text/StringIdMap.h"

#include <limits>
#include <stdexcept>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

StringIdMap::StringIdMap() {
    strings_.Add(std::string());
}

const char* StringIdMap::GetString(uint32_t id) const {
    // Needed before the fallback below, as an empty list has no entry 0 to fall back to.
    if (strings_.GetCount() == 0) return "";
    return strings_.Get(id < strings_.GetCount() ? id : 0);
}

uint32_t StringIdMap::Get(const std::string& key) const {
    if (key.empty()) return 0;
    const auto found = index_.find(key);
    return found == index_.end() ? 0 : found->second;
}

uint32_t StringIdMap::Add(const std::string& key) {
    if (key.empty()) return 0;
    const auto found = index_.find(key);
    if (found != index_.end()) return found->second;
    // Id 0 stays the empty text even after a failed read emptied the list.
    if (strings_.GetCount() == 0) strings_.Add(std::string());
    // A count of 4294967295 still passes; beyond that an id would no longer fit into uint32_t.
    if (strings_.GetCount() > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("StringIdMap::Add() Too many strings.");
    }
    const auto id = static_cast<uint32_t>(strings_.Add(key));
    index_.emplace(key, id);
    return id;
}

uint64_t StringIdMap::GetSize() const {
    // The entry at id 0 is not counted.
    return strings_.GetCount() == 0 ? 0 : strings_.GetCount() - 1;
}

void StringIdMap::Clear() {
    index_.clear();
    strings_.Clear();
    strings_.Add(std::string());
}

IInputStream& StringIdMap::FromStream(IInputStream& stream) {
    // Emptied before the read, so that a read that throws leaves no ids of the former strings.
    index_.clear();
    strings_.FromStream(stream);
    try {
        if (strings_.GetCount() > uint64_t{std::numeric_limits<uint32_t>::max()} + 1) {
            throw StreamException("StringIdMap::FromStream() Too many strings.");
        }
        for (uint64_t i = 0; i < strings_.GetCount(); ++i) {
            // A text stored twice would own two ids while Get can return just one, so the read is
            // refused.
            if (!index_.emplace(strings_.Get(i), static_cast<uint32_t>(i)).second) {
                throw StreamException("StringIdMap::FromStream() Failed to add string to map.");
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StringIdMap::ToStream(IOutputStream& stream) {
    return strings_.ToStream(stream);
}

}  // namespace nwsinger2
