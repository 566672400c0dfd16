#pragma once

namespace nwsinger2 {

// The register widths the code has paths for, narrowest first.
enum class InstructionSet { Sse2, Avx2, Avx512 };

// The widest this processor runs, found once.
InstructionSet WidestInstructionSet();

// Of one choice per width, the one for the widest this processor runs.
template <typename Choice>
Choice ForWidestInstructionSet(Choice sse2, Choice avx2, Choice avx512) {
    switch (WidestInstructionSet()) {
        case InstructionSet::Avx512: return avx512;
        case InstructionSet::Avx2: return avx2;
        default: return sse2;
    }
}

}  // namespace nwsinger2
