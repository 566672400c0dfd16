#pragma once

#include <cstdint>

namespace nwsinger2 {

class FixedLengthStringList;

// A full-context label: one entry per phoneme, each with its context values,
// a language tag and its times. Indexes are not checked.
class ILabel {
public:
    virtual ~ILabel() = default;
    virtual uint64_t GetSize() const = 0;
    virtual const FixedLengthStringList& GetContexts(uint64_t index) const = 0;
    virtual int32_t GetFlag(uint64_t index) const = 0;
    virtual double GetDuration(uint64_t index) const = 0;
    virtual double GetAuxiliaryTime(uint64_t index) const = 0;
};

// A label whose entries also carry the begin and end of their note.
class ILabelWithTime : public ILabel {
public:
    virtual double GetBeginTime(uint64_t index) const = 0;
    virtual double GetEndTime(uint64_t index) const = 0;
};

}  // namespace nwsinger2
