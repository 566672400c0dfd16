#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/SeekTogether.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Lays several inputs over one frame: each module writes its column range, and
// a later module overwrites what earlier ones wrote. The first module usually
// covers every column.
template <typename T>
class ParameterCombiner : public IRandomAccessParameter<T> {
public:
    static constexpr uint64_t AllColumns = std::numeric_limits<uint64_t>::max();

    // One input and the columns [begin, end) it writes; empty ranges are
    // invalid and take no part.
    class Module : public SingleInputNode<T> {
    public:
        Module(IRandomAccessParameter<T>* input, uint64_t begin, uint64_t end)
            : SingleInputNode<T>(input), begin_(begin), end_(end) {}

        bool IsValid() const { return begin_ < end_; }

        uint64_t Read(uint64_t count, IParameters<T>& out) override {
            if (!IsValid()) return 0;
            if (begin_ == 0 && end_ >= out.GetDimension()) return this->input_->Read(count, out);
            if (end_ > out.GetDimension()) {
                throw SynthesizerException("ParameterCombiner::Module::Read() Column range exceeds the vector length.");
            }
            ParameterAccessor<T> columns(out, 0, begin_, end_ - begin_);
            return this->input_->Read(count, columns);
        }

    private:
        uint64_t begin_;
        uint64_t end_;
    };

    void PushBackGenerator(IRandomAccessParameter<T>* input, uint64_t begin, uint64_t end) {
        if (input == nullptr) throw std::invalid_argument("ParameterCombiner::PushBackGenerator() Null pointer.");
        modules_.emplace_back(input, begin, end);
    }

    const ILabel* GetLabel() override {
        Module* first = FirstValid();
        if (first == nullptr) throw std::runtime_error("Failed to get label. No valid generators are set.");
        return first->GetLabel();
    }

    bool Open() override {
        bool opened = false;
        for (Module& module : modules_) {
            if (!module.IsValid()) continue;
            if (!module.Open()) return false;
            opened = true;
        }
        return opened;
    }

    void Close() override {
        for (Module& module : modules_) {
            if (module.IsValid()) module.Close();
        }
    }

    uint64_t GetPosition() override {
        Module* first = FirstValid();
        return first != nullptr ? first->GetPosition() : 0;
    }

    int64_t Seek(int32_t offset, int32_t origin) override {
        std::vector<IRandomAccessParameter<T>*> inputs;
        for (Module& module : modules_) {
            if (module.IsValid()) inputs.push_back(&module);
        }
        return static_cast<int64_t>(SeekTogether<T>(inputs, GetPosition(), offset, origin));
    }

    // Each module reads only as many frames as the ones before delivered; a
    // short read moves every module back to just after the delivered frames.
    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        const uint64_t start = GetPosition();
        uint64_t delivered = count;
        for (Module& module : modules_) {
            if (module.IsValid()) delivered = std::min(delivered, module.Read(delivered, out));
        }
        if (delivered < count) Seek(static_cast<int32_t>(start + delivered), FROM_BEGIN);
        return delivered;
    }

private:
    Module* FirstValid() {
        for (Module& module : modules_) {
            if (module.IsValid()) return &module;
        }
        return nullptr;
    }

    std::vector<Module> modules_;
};

}  // namespace nwsinger2
