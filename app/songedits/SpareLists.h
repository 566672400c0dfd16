#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace cantelo {

// Lists of one value type given back once used, so that the next edit of a long song
// writes into memory it already holds rather than asking for new pages and faulting
// each of them in. A list taken comes out empty, with the room it had.
template <typename T>
class SpareLists {
public:
    std::vector<T> Take() {
        if (spare.empty()) return {};
        std::vector<T> list = std::move(spare.back());
        spare.pop_back();
        list.clear();
        return list;
    }

    void Give(std::vector<T>& list) {
        if (list.capacity() == 0) return;
        if (spare.size() >= kKept) {
            std::vector<T>().swap(list);
            return;
        }
        if (spare.capacity() < kKept) spare.reserve(kKept);
        spare.push_back(std::move(list));
        list = std::vector<T>();
    }

    void Clear() { spare.clear(); }

private:
    static constexpr size_t kKept = 6;
    std::vector<std::vector<T>> spare;
};

}  // namespace cantelo
