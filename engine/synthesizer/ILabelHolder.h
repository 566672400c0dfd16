#pragma once

namespace nwsinger2 {

class ILabel;

class ILabelHolder {
public:
    virtual ~ILabelHolder() = default;
    // Null while no label is set.
    virtual const ILabel* GetLabel() = 0;
};

// Open before the first read of a label, Close when done with it.
class IParameterOpener : public ILabelHolder {
public:
    virtual bool Open() = 0;
    virtual void Close() = 0;
};

}  // namespace nwsinger2
