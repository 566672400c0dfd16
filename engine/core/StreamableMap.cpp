/*
 * Moves a string map to and from a stream pair by pair, leaving the form of the strings to the
 * string wrappers.
 */
#include "engine/core/StreamableMap.h"

#include <cstdint>
#include <utility>

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamableString.h"

namespace nwsinger2 {

IInputStream& StreamReadableMap::FromStream(IInputStream& stream) {
    try {
        uint64_t count = 0;
        stream >> count;
        for (uint64_t i = 0; i < count; ++i) {
            std::string key;
            std::string value;
            StreamReadableString readableKey(key);
            StreamReadableString readableValue(value);
            stream >> readableKey >> readableValue;
            // emplace refuses a key that is already there, whether the stream repeats it or the
            // target held it before.
            if (!target_->emplace(std::move(key), std::move(value)).second) {
                throw StreamException("StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
            }
        }
    } catch (...) {
        // Pairs held before the call go too, so a caller that needs them must keep a copy.
        target_->clear();
        throw;
    }
    return stream;
}

IOutputStream& StreamWritableMap::ToStream(IOutputStream& stream) {
    stream << static_cast<uint64_t>(source_->size());
    for (const auto& [key, value] : *source_) {
        // Named locals, because the stream operators take non-const references.
        StreamWritableString writableKey(key);
        StreamWritableString writableValue(value);
        stream << writableKey << writableValue;
    }
    return stream;
}

}  // namespace nwsinger2
