#pragma once

#include <cstddef>
#include <vector>

namespace cantelo {

// For each note of a track, its index before an edit (-1 for a note added since),
// followed through the edit's adds, removals and moves. Only the stretch the edit
// touched is listed: every note before it keeps its index, and every note after it is
// as far from the end as it was.
class NoteOrigins {
public:
    NoteOrigins() = default;
    explicit NoteOrigins(size_t notesBefore) : count(notesBefore), before(notesBefore) {}

    size_t size() const { return count; }
    int operator[](size_t note) const {
        if (note < first) return static_cast<int>(note);
        if (note - first < listed.size()) return listed[note - first];
        return static_cast<int>(note) - Shift();
    }
    // Notes before this keep their index.
    size_t KeptBefore() const { return Untouched() ? count : first; }
    // Notes from this on are as far from the end as before: each at its index less Shift().
    size_t KeptFrom() const { return Untouched() ? 0 : first + listed.size(); }
    int Shift() const { return static_cast<int>(count) - static_cast<int>(before); }

    // A note added at index (as far as the notes go, as a list insert takes it).
    void Added(size_t index);
    void Removed(size_t index);
    void Moved(size_t from, size_t to);

    std::vector<int> Whole() const;

private:
    // Every note keeps its index.
    bool Untouched() const { return listed.empty() && count == before; }
    // Lists the notes [from, to) among the others.
    void Cover(size_t from, size_t to);

    size_t count = 0;
    size_t before = 0;
    size_t first = 0;
    std::vector<int> listed;
};

}  // namespace cantelo
