#pragma once

#include <ostream>

namespace nwsinger2 {

// An object that can write itself as text.
class IStringWritable {
public:
    virtual ~IStringWritable() = default;
    virtual std::ostream& WriteText(std::ostream& stream) = 0;
};

inline std::ostream& operator<<(std::ostream& stream, IStringWritable& object) {
    return object.WriteText(stream);
}

}  // namespace nwsinger2
