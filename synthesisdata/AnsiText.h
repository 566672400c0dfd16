#pragma once

#include "platform/AnsiText.h"

namespace nwsynthesisdata {

// Text of files that declare no character set, as UTF-8.
using cantelo::platform::AnsiToUtf8;

}  // namespace nwsynthesisdata
