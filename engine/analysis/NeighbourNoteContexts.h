#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/analysis/ISingerLabelWriter.h"
#include "engine/core/FixedLengthStringList.h"

namespace nwsinger2 {

class ScoreNoteLabeler;

// The contexts a note gives the notes beside it (the slots every
// neighbouring note has), kept for the few notes labelled last: a walk over
// the song asks each sung note for them twice, as the next note of one and
// as the previous note of another, and a note's label is costly to write.
// Writing them from here gives what the note's own label would write.
class NeighbourNoteContexts {
public:
    // Writes the neighbour contexts of note under category.
    void Write(ISingerLabelWriter& writer, char category, const ScoreNoteLabeler& note);

private:
    // What a neighbour's label writes, in the order it writes it.
    class Recorded : public ISingerLabelWriter {
    public:
        void Set(char category, uint64_t number, const char* value) override;
        const FixedLengthStringList& GetContexts() const override { return none_; }

        struct Slot {
            uint64_t number;
            std::string value;
            // Passed on as null, as it came.
            bool none;
        };

        const ScoreNoteLabeler* note = nullptr;
        std::vector<Slot> slots;

    private:
        FixedLengthStringList none_;
    };

    static constexpr size_t kKept = 4;

    Recorded& Find(const ScoreNoteLabeler& note);

    std::array<Recorded, kKept> kept_;
    size_t next_ = 0;
};

}  // namespace nwsinger2
