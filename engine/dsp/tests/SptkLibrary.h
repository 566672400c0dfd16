#pragma once

// The reference signal-processing library, for parity tests and benchmarks
// only. It keeps static work buffers and global tables, so it is called from
// one thread, and never from engine code. Its header needs <cstdio> first and
// has no C++ linkage guard.
#include <cstdio>

extern "C" {
#include <SPTK.h>
}

#undef ABS
