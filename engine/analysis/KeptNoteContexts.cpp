/*
 * Moves writers between two maps so that a label inherits only what it asks for: Find carries an
 * entry from the last label's map into the current one's, and EndLabel drops whatever was left
 * behind.
 */
#include "engine/analysis/KeptNoteContexts.h"

#include <utility>

namespace nwsinger2 {

void KeptNoteContexts::BeginLabel() {
    made_.clear();
}

void KeptNoteContexts::EndLabel() {
    last_ = std::move(made_);
    made_.clear();
}

const SingerLabelWriter* KeptNoteContexts::Find(const std::string& key) {
    if (const auto made = made_.find(key); made != made_.end()) return &made->second;
    const auto last = last_.find(key);
    if (last == last_.end()) return nullptr;
    const auto moved = made_.emplace(key, std::move(last->second)).first;
    last_.erase(last);
    return &moved->second;
}

// A key already in made_ keeps its first writer, as emplace does not overwrite.
void KeptNoteContexts::Keep(const std::string& key, const SingerLabelWriter& writer) {
    made_.emplace(key, writer);
}

}  // namespace nwsinger2
