#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Sums the frames of its generators, each with a weight (1.0 unless set).
// The first generator answers for label and position.
class ParameterAdder : public IRandomAccessParameter<double> {
public:
    ParameterAdder() = default;
    ~ParameterAdder() override { Clear(); }

    void PushBackGenerator(IRandomAccessParameter<double>* generator);
    void SetWeight(uint64_t index, double weight);
    void Clear();

    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    // Delivers the fewest frames any generator delivered, with every
    // generator standing after them.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    std::vector<IRandomAccessParameter<double>*> generators_;
    std::vector<double> weights_;
    GeneratedParameters<double> work_;
};

}  // namespace nwsinger2
