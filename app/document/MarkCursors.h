#pragma once

namespace cantelo {

// Where a walk over the mark tracks in rising clocks stands in each of them.
struct MarkCursors {
    int tempo = 0;
    int timeSignature = 0;
    int key = 0;
    int dynamics = 0;

    bool operator==(const MarkCursors& other) const {
        return tempo == other.tempo && timeSignature == other.timeSignature && key == other.key &&
               dynamics == other.dynamics;
    }
    bool operator!=(const MarkCursors& other) const { return !(*this == other); }
    void Add(const MarkCursors& by) {
        tempo += by.tempo;
        timeSignature += by.timeSignature;
        key += by.key;
        dynamics += by.dynamics;
    }
};

}  // namespace cantelo
