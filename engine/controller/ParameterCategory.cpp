/*
 * Maps a public parameter kind to the operation group and id that serve it, by a linear search
 * through a constant table.
 */
#include "engine/controller/ParameterCategory.h"

namespace nwsinger2 {

namespace {

struct KindEntry {
    uint64_t kind;
    ParameterCategory category;
};

// The kinds have gaps, so the table is searched and not indexed by kind.
constexpr KindEntry kKinds[] = {
    {0, {1, 1}},     {1, {2, 2}},     {2, {2, 4}},     {3, {2, 5}},     {4, {2, 6}},     {5, {2, 7}},
    {6, {3, 3}},     {7, {3, 4}},     {8, {3, 5}},     {9, {3, 6}},     {10, {3, 7}},    {11, {3, 8}},
    {12, {3, 13}},   {13, {3, 14}},   {14, {3, 1}},    {101, {3, 9}},   {102, {3, 12}},  {103, {3, 10}},
    {104, {3, 11}},  {8301, {3, 15}}, {8302, {3, 16}}, {8303, {3, 17}}, {8304, {3, 18}}, {8305, {3, 19}},
    {8306, {3, 20}}, {8307, {3, 21}},
};

}  // namespace

// Kind 12 gives {3, 13}; kind 15 has no entry and gives {0, 0}.
ParameterCategory GetParameterCategory(uint64_t kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind) return entry.category;
    return ParameterCategory();
}

}  // namespace nwsinger2
