#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A node over several inputs that are opened, closed and sought together; the
// first input answers for label and position. Its errors name the node: the
// class (as in "ParameterAdder::GetPosition()") and what it is ("Parameter adder").
template <typename T>
class MultiInputNode : public IRandomAccessParameter<T> {
public:
    void PushBackGenerator(IRandomAccessParameter<T>* generator) {
        if (generator == nullptr) {
            throw std::invalid_argument(std::string(className_) +
                                        "::PushBackGenerator() Given generator pointer is nullptr.");
        }
        generators_.push_back(generator);
    }

    const ILabel* GetLabel() override {
        if (generators_.empty()) throw std::runtime_error("Failed to get label. No generators are set.");
        return generators_.front()->GetLabel();
    }

    bool Open() override {
        for (IRandomAccessParameter<T>* generator : generators_) {
            if (!generator->Open()) return false;
        }
        return true;
    }

    void Close() override {
        for (IRandomAccessParameter<T>* generator : generators_) generator->Close();
    }

    uint64_t GetPosition() override {
        if (generators_.empty()) {
            throw SynthesizerException(std::string(className_) + "::GetPosition(). " + kind_ + " has no generators.");
        }
        return generators_.front()->GetPosition();
    }

    // Every input is sought to where the first one went.
    int64_t Seek(int32_t offset, int32_t origin) override {
        if (generators_.empty())
            throw SynthesizerException(std::string("Failed to seek. ") + kind_ + " has no generators.");
        const int64_t reached = generators_.front()->Seek(offset, origin);
        for (size_t k = 1; k < generators_.size(); ++k) {
            if (generators_[k]->Seek(static_cast<int32_t>(reached), FROM_BEGIN) != reached) {
                throw SynthesizerException(std::string("Failed to seek. ") + kind_ +
                                           " gets different new positions from generators.");
            }
        }
        return reached;
    }

protected:
    MultiInputNode(const char* className, const char* kind) : className_(className), kind_(kind) {}

    std::vector<IRandomAccessParameter<T>*> generators_;

private:
    const char* className_;
    const char* kind_;
};

}  // namespace nwsinger2
