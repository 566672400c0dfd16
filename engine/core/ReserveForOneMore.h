#pragma once

#include <vector>

namespace nwsinger2 {

// Makes room for one more element, so that the push_back that follows cannot
// throw and a raw pointer about to be handed to the vector is never lost.
// The capacity grows geometrically: reserving exactly one more each time
// would copy the whole vector on every append.
template <typename T>
void ReserveForOneMore(std::vector<T>& values) {
    if (values.size() == values.capacity()) values.reserve(values.empty() ? 1 : 2 * values.size());
}

}  // namespace nwsinger2
