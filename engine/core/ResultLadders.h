#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

// The three ways a facade turns whatever its body throws into a result code.
// The body returns the code of a run that ended without an exception.

// Locked controller operations and the synthesis process.
template <typename Body>
int RunWithFullLadder(Body&& body) {
    try {
        return body();
    } catch (const StreamException&) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 3;
    } catch (const std::out_of_range&) {
        return 4;
    } catch (const std::logic_error&) {
        return 6;
    } catch (const std::exception&) {
        return 1;
    } catch (...) {
        return 1;
    }
}

// Score building.
template <typename Body>
int RunWithScoreLadder(Body&& body) {
    try {
        return body();
    } catch (const std::exception&) {
        return 5;
    } catch (...) {
        return 1;
    }
}

// Analyser set-up and analysis.
template <typename Body>
int RunWithAnalyzerLadder(Body&& body) {
    try {
        return body();
    } catch (...) {
        return 1;
    }
}

}  // namespace nwsinger2
