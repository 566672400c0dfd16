/*
 * Passes a number on to Set as decimal text, which Set must not point to after it returns.
 */
#include "engine/score/ISingerLabelWriter.h"

#include <string>

namespace nwsinger2 {

void ISingerLabelWriter::SetNumber(char category, uint64_t number, uint64_t value) {
    Set(category, number, std::to_string(value).c_str());
}

}  // namespace nwsinger2
