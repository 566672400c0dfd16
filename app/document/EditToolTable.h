#pragma once

#include <vector>

#include "app/document/EditToolDescriptor.h"

namespace cantelo {

// The edit modes of the editor's tool bar, one tab each, in this order.
extern const std::vector<EditToolDescriptor> EditToolDescriptors;

// The row the next-mode and previous-mode commands select, wrapping around.
int NextEditToolIndex(int index);
int PreviousEditToolIndex(int index);

}  // namespace cantelo
