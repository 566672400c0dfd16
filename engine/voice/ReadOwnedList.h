#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// Appends count objects read in their stored form, each made by make() first.
// The count comes from outside: objects are made only as their forms arrive.
template <typename T, typename Make>
void ReadOwnedList(IInputStream& stream, uint64_t count, std::vector<std::unique_ptr<T>>& list, Make make) {
    for (uint64_t i = 0; i < count; ++i) {
        std::unique_ptr<T> item = make();
        item->FromStream(stream);
        list.push_back(std::move(item));
    }
}

}  // namespace nwsinger2
