#pragma once

#include <string>
#include <unordered_map>

#include "engine/analysis/SingerLabelWriter.h"

namespace nwsinger2 {

// The note contexts of the labels made last (what the song, a note and its
// sung neighbours give each entry of the note), by what they were written
// from: a label made again after an edit takes those of every note that, with
// its neighbours, hands its labels what it handed before, and writes only the
// others. It holds the notes of the last label made and of the one being made.
class KeptNoteContexts {
public:
    // Starts a label; what the last label made had that this one does not
    // take goes when this one is done.
    void BeginLabel();
    void EndLabel();
    // The writer kept for the key, or null.
    const SingerLabelWriter* Find(const std::string& key);
    void Keep(const std::string& key, const SingerLabelWriter& writer);

private:
    using Writers = std::unordered_map<std::string, SingerLabelWriter>;

    Writers last_;
    Writers made_;
};

}  // namespace nwsinger2
