#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/labels/KeptEntryRange.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/LabelWithModifiedTime.h"

namespace nwsinger2 {

// Finds the core phoneme of every note (the one that carries the onset, the
// highest-scoring since the last phoneme that starts a note) and publishes
// the label with the phoneme before each core ending at the onset, that is
// at the end of the previous note, and the last phoneme ending the song.
class TimingCoreFinder : public IParameterOpener {
public:
    // Not owned. One row per phoneme of the source's label; the first of its
    // two values is the core score.
    explicit TimingCoreFinder(IRandomAccessParameter<double>* scoreSource) : scoreSource_(scoreSource) {}

    // Throws until Open has succeeded.
    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;

    // For a source whose score of an entry reads nothing but that entry's
    // contexts and flag. Told before the label that was open last is changed,
    // with the comparison of the new label with it (entries before
    // changedFrom, and the last sameAtEnd, are the same): the next Open reads
    // the scores of only the entries between and takes the others' as they
    // were. Told twice before an Open, the next Open reads every entry.
    void KeepScoresOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize);

private:
    // Into scores_, every entry's unless the kept scores of the label before
    // can stand for some.
    bool ReadScores(uint64_t size);
    // Keeps the storage of the label published for the next one.
    void DropModifiedLabel();

    IRandomAccessParameter<double>* scoreSource_;
    std::unique_ptr<LabelWithModifiedTime> modifiedLabel_;
    std::vector<double> spareEndTimes_;
    // The core score of every entry of the label open, and of the one before.
    std::vector<double> scores_;
    std::vector<double> lastScores_;
    KeptEntryRange kept_;
    bool opened_ = false;
};

}  // namespace nwsinger2
