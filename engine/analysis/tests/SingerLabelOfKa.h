#pragma once

#include <cstdint>

#include "engine/analysis/ISingerLabelWriter.h"

namespace nwsinger2::testing {

// The contexts of the second "a" of "sa ka sa", sung on C4 D4 E4 in C major,
// 4/4 at 120 quarter notes a minute, the three notes one phrase of a measure
// that ends with a rest. Contexts not listed stay "xx".
inline void WriteSingerLabelOfKa(ISingerLabelWriter& writer) {
    struct Context {
        char category;
        uint64_t number;
        const char* value;
    };
    static const Context kContexts[] = {
        {'p', 1, "v"},   {'p', 2, "a"},   {'p', 3, "k"},   {'p', 4, "a"},   {'p', 5, "s"},   {'p', 6, "a"},
        {'p', 7, "00"},  {'p', 8, "00"},  {'p', 9, "1a"},  {'p', 10, "00"}, {'p', 11, "00"}, {'p', 12, "2"},
        {'p', 13, "1"},  {'a', 1, "2"},   {'a', 2, "1"},   {'a', 3, "1"},   {'a', 4, "JPN"}, {'a', 5, "sa"},
        {'b', 1, "2"},   {'b', 2, "1"},   {'b', 3, "1"},   {'b', 4, "JPN"}, {'b', 5, "ka"},  {'c', 1, "2"},
        {'c', 2, "1"},   {'c', 3, "1"},   {'c', 4, "JPN"}, {'c', 5, "sa"},  {'d', 1, "C4"},  {'d', 2, "0"},
        {'d', 3, "0"},   {'d', 4, "4/4"}, {'d', 5, "120"}, {'d', 6, "1"},   {'d', 7, "50"},  {'d', 8, "24"},
        {'e', 1, "D4"},  {'e', 2, "2"},   {'e', 3, "0"},   {'e', 4, "4/4"}, {'e', 5, "120"}, {'e', 6, "1"},
        {'e', 7, "50"},  {'e', 8, "24"},  {'e', 10, "2"},  {'e', 11, "3"},  {'e', 12, "5"},  {'e', 13, "15"},
        {'e', 14, "24"}, {'e', 15, "72"}, {'e', 16, "25"}, {'e', 17, "75"}, {'e', 18, "2"},  {'e', 19, "2"},
        {'e', 20, "5"},  {'e', 21, "10"}, {'e', 22, "24"}, {'e', 23, "48"}, {'e', 24, "33"}, {'e', 25, "67"},
        {'e', 26, "0"},  {'e', 27, "0"},  {'e', 28, "mf"}, {'e', 57, "m2"}, {'e', 58, "p2"}, {'e', 59, "0"},
        {'e', 60, "0"},  {'f', 1, "E4"},  {'f', 2, "4"},   {'f', 3, "0"},   {'f', 4, "4/4"}, {'f', 5, "120"},
        {'f', 6, "1"},   {'f', 7, "50"},  {'f', 8, "24"},  {'h', 1, "3"},   {'h', 2, "3"},   {'j', 1, "3"},
        {'j', 2, "4"},   {'j', 3, "1"},
    };
    for (const Context& context : kContexts) writer.Set(context.category, context.number, context.value);
}

}  // namespace nwsinger2::testing
