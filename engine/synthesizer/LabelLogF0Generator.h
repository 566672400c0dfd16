#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/KeptEntryRange.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/ILabelReadKeeper.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Writes the log F0 of each phoneme's note into one column of the frames it
// passes on. Phonemes without a note (rests) get a straight line between the
// notes around them, or the nearest note's pitch at the ends of the song.
class LabelLogF0Generator : public SingleInputNode<double>, public ILabelReadKeeper {
public:
    LabelLogF0Generator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                        const LabelContextExtractor& noteExtractor);

    bool Open() override;
    void Close() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    void SetInterpolation(bool interpolate) { interpolate_ = interpolate; }
    // An entry's note reads nothing but its contexts: entries the comparison
    // keeps take the values of the label open before.
    void KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) override;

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
    KeptEntryRange kept_;
    bool opened_ = false;
};

}  // namespace nwsinger2
