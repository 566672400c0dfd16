#pragma once

#include <cstdint>

namespace cantelo {

// A layer painted band of rows after band has its children paint once a band, each time
// with the clip cut to the band and nothing else changed. While such a layer paints, every
// band of it shares one number, which no other paint has: what a child works out from its
// own state for one band's paint serves the others of the same number. 0 where no layer
// paints in bands.
class BandedPaintPass {
public:
    static std::uint64_t Current();

    // Opens a new number for one layer paint, the one before coming back at its end.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const std::uint64_t outer;
    };
};

}  // namespace cantelo
