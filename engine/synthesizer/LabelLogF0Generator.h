#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Writes the log F0 of each phoneme's note into one column of the frames it
// passes on. Phonemes without a note (rests) get a straight line between the
// notes around them, or the nearest note's pitch at the ends of the song.
class LabelLogF0Generator : public SingleInputNode<double> {
public:
    LabelLogF0Generator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                        const LabelContextExtractor& noteExtractor);

    bool Open() override;
    void Close() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    void SetInterpolation(bool interpolate) { interpolate_ = interpolate; }
    // Told before the label that was open last is changed, with the
    // comparison of the new label with it (entries before changedFrom, and
    // the last sameAtEnd, have the same contexts): the next Open reads the
    // notes of only the entries between and takes the others' as they were.
    // Told twice before an Open, the next Open reads every entry.
    void KeepNotesOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize);

private:
    double Interpolated(uint64_t frame, const ITimingInfoGetter::TimingInfo& record) const;
    double NoteLogF0Of(const ILabel& label, uint64_t entry) const;

    ITimingInfoGetter* timing_;
    LabelContextExtractor extractor_;
    uint64_t column_ = 0;
    bool interpolate_ = true;
    std::vector<double> noteLogF0_;
    // What the label open last gave, and the entries of the next one that
    // read the same.
    std::vector<double> lastNoteLogF0_;
    struct Kept {
        uint64_t changedFrom = 0;
        uint64_t sameAtEnd = 0;
        uint64_t oldSize = 0;
        bool told = false;
        bool toldAgain = false;
    };
    Kept kept_;
    bool opened_ = false;
};

}  // namespace nwsinger2
