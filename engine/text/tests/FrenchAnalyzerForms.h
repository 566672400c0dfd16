#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/WfstNetwork.h"

namespace nwsinger2::testing {

// The stored form of a letter-to-sound analyser made from the line form of a
// network; input bytes and output symbols share one symbol table.
inline std::vector<uint8_t> LetterToSoundForm(const std::string& lattice) {
    StringIdTree symbols;
    WfstNetwork network;
    ConverterFromStringToInputStream text(lattice);
    if (!network.FromTextStream(text, symbols, symbols)) throw std::runtime_error("bad test lattice");
    MemoryStream stream;
    symbols.ToStream(stream);
    network.ToStream(stream);
    return stream.GetBytes();
}

// Lower-case letters spelled one phoneme each, "," between them; "<l>" after
// a word adds the liaison phoneme "z" as its own syllable. A word with "x"
// cannot be pronounced (no final state after it), and "q" has no symbol.
inline std::string SpellingLattice() {
    std::string lattice;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (letter == 'q' || letter == 'x') continue;
        const std::string hex =
            "0x" + std::string(1, "0123456789abcdef"[letter / 16]) + std::string(1, "0123456789abcdef"[letter % 16]);
        const std::string name(1, letter);
        lattice += "0 1 " + hex + " " + name + "\n";
        lattice += "1 1 " + hex + " ," + name + "\n";
    }
    lattice += "0 5 0x78 x\n1 5 0x78 ,x\n";
    lattice += "1 2 0x3c |z\n2 3 0x6c <eps>\n3 4 0x3e <eps>\n1\n4\n";
    return lattice;
}

}  // namespace nwsinger2::testing
