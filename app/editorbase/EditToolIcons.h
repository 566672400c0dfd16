#pragma once

namespace cantelo {

// The white single-colour drawings of the six edit tools (SVG text), by tool code.
const char* EditToolIconSvg(int tool);

}  // namespace cantelo
