#pragma once

#include <cstdint>

// The loops behind ConvertToSingle and ConvertToDouble over a register kind
// V; a conversion rounds alike at every width.
namespace nwsinger2::precision {

template <class V>
void ToSingle(const double* source, float* target, uint64_t count) {
    constexpr uint64_t kWidth = V::kWidth;
    uint64_t k = 0;
    for (; k + 2 * kWidth <= count; k += 2 * kWidth) {
        V::StoreSingle(target + k, V::LoadUnaligned(source + k));
        V::StoreSingle(target + k + kWidth, V::LoadUnaligned(source + k + kWidth));
    }
    for (; k < count; ++k) target[k] = static_cast<float>(source[k]);
}

template <class V>
void ToDouble(const float* source, double* target, uint64_t count) {
    constexpr uint64_t kWidth = V::kWidth;
    uint64_t k = 0;
    for (; k + 2 * kWidth <= count; k += 2 * kWidth) {
        V::StoreUnaligned(target + k, V::LoadSingle(source + k));
        V::StoreUnaligned(target + k + kWidth, V::LoadSingle(source + k + kWidth));
    }
    for (; k < count; ++k) target[k] = static_cast<double>(source[k]);
}

}  // namespace nwsinger2::precision
