/*
 * Splices a drag's edited boundaries into a copy of the values and leaves the commit to the
 * destructor, which acts if an Apply succeeded and no Discard followed.
 */
#include "app/curves/DurationChangeBuffer.h"

#include <algorithm>

#include "app/songtrack/IDurationParameter.h"

namespace cantelo {

// Grabbing 14 in phoneme mode edits 10 to 18 and needs 19 values. The size test must read copy
// before values, declared last, moves from it.
DurationPanel::ChangeBuffer::ChangeBuffer(IDurationParameter& parameter, bool phoneme, int64_t grabbed,
                                          juce::int64 time, std::vector<double> copy)
    : edited(phoneme ? 9 : 1, 0.0),
      durationParameter(parameter),
      phonemeMode(phoneme),
      grabbedIndex(grabbed),
      downTime(time),
      start(static_cast<int>(phoneme ? grabbed - 4 : grabbed)),
      valid(start >= 0 && start + static_cast<int>(edited.size()) <= static_cast<int>(copy.size())),
      values(std::move(copy)) {}

DurationPanel::ChangeBuffer::~ChangeBuffer() {
    if (hasData) durationParameter.ChangeDurationParameters(edited, start);
}

void DurationPanel::ChangeBuffer::Apply() {
    if (!valid) return;
    std::copy(edited.begin(), edited.end(), values.begin() + start);
    hasData = true;
}

}  // namespace cantelo
