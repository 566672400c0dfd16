#include "synthesisdata/NWSynthesisDataEntry.h"

#include <cstdio>
#include <random>

namespace nwsynthesisdata {

namespace {
constexpr int kIdBytes = 16;
constexpr int kGroupEnds[] = {4, 6, 8, 10};
}  // namespace

NWSynthesisDataEntry::NWSynthesisDataEntry() : id(MakeRandomId()) {}

std::string MakeRandomId() {
    // A generator of its own per call: ids never touch the C library's shared
    // random state.
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> byte(0, 255);
    std::string id;
    for (int i = 0; i < kIdBytes; ++i) {
        for (int end : kGroupEnds) {
            if (i == end) id += '-';
        }
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte(generator));
        id += digits;
    }
    return id;
}

}  // namespace nwsynthesisdata
