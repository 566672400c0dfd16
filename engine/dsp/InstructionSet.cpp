/*
 * Asks the processor which register widths it supports, widest first, and keeps the answer for
 * later calls.
 */
#include "engine/dsp/InstructionSet.h"

namespace nwsinger2 {

InstructionSet WidestInstructionSet() {
    static const InstructionSet widest = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return InstructionSet::Avx512;
        if (__builtin_cpu_supports("avx2")) return InstructionSet::Avx2;
        return InstructionSet::Sse2;
    }();
    return widest;
}

}  // namespace nwsinger2
