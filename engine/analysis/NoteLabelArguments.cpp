/*
 * Encodes each label call as a letter followed by its values in a fixed layout, so that comparing
 * two byte strings compares the calls. Numbers take eight bytes in the machine's own order, which
 * suits comparison within one process.
 */
#include "engine/analysis/NoteLabelArguments.h"

#include <cstring>

#include "engine/analysis/ScoreLabelPosition.h"

namespace nwsinger2 {

namespace {

// Keeps the exact bits, so tempos or times that differ only slightly stay different.
uint64_t Bits(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void NoteLabelArguments::Raw(uint64_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    bytes_.append(bytes, sizeof value);
}

void NoteLabelArguments::SetTempo(double tempo) {
    Numbers('T', Bits(tempo));
}

void NoteLabelArguments::Text(char call, const std::string& text) {
    bytes_ += call;
    // The length goes first so that a text cannot run into the bytes of the next call.
    Raw(text.size());
    bytes_ += text;
}

void NoteLabelArguments::Numbers(char call, uint64_t value) {
    bytes_ += call;
    Raw(value);
}

void NoteLabelArguments::Numbers(char call, uint64_t first, uint64_t second) {
    bytes_ += call;
    Raw(first);
    Raw(second);
}

void NoteLabelArguments::Position(char call, const ScoreLabelPosition& position) {
    bytes_ += call;
    Raw(position.GetCount());
    Raw(Bits(position.GetSeconds()));
    Raw(position.GetTicks());
}

void NoteLabelArguments::Positions(char call, const ScoreLabelPosition& position, const ScoreLabelPosition& total) {
    Position(call, position);
    Position(call, total);
}

}  // namespace nwsinger2
