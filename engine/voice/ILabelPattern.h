#pragma once

namespace nwsinger2 {

class FixedLengthStringList;

// A yes/no test on the context values of one label entry.
class ILabelPattern {
public:
    virtual ~ILabelPattern() = default;
    virtual bool Match(const FixedLengthStringList& contexts) const = 0;
};

}  // namespace nwsinger2
