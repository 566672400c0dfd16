#pragma once

#include <cstdint>
#include <map>

#include "engine/synthesizer/ILabelHolder.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

// One stream over one generator per language: each run of phonemes of one
// language is read from that language's generator (or from the generator of
// the smallest language id when the language has none). All generators stand
// at one position between reads.
class LanguageSelector : public IRandomAccessParameter<double> {
public:
    LanguageSelector(ILabelHolder* labelHolder, ITimingInfoGetter* timing)
        : labelHolder_(labelHolder), timing_(timing) {}
    ~LanguageSelector() override { Clear(); }

    // A null generator or a language that has one already is ignored.
    void SetGenerator(int32_t language, IRandomAccessParameter<double>* generator);
    void Clear() { generators_.clear(); }

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    // The language of a phoneme; a phoneme without one takes the nearest
    // earlier phoneme's, else the nearest later one's, else 0.
    static int32_t LanguageOf(const ILabel& label, uint64_t phoneme);

private:
    ILabelHolder* labelHolder_;
    ITimingInfoGetter* timing_;
    std::map<int32_t, IRandomAccessParameter<double>*> generators_;
};

}  // namespace nwsinger2
