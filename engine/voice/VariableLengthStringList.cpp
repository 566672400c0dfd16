/*
 * Setting an index past the end fills the gap with empty strings.
 */
#include "engine/voice/VariableLengthStringList.h"

namespace nwsinger2 {

void VariableLengthStringList::Set(uint64_t index, const char* text) {
    if (items_.size() <= index) items_.resize(index + 1);
    items_[index] = text;
}

}  // namespace nwsinger2
