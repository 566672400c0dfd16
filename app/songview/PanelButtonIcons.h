#pragma once

namespace cantelo {

// The white single-colour drawings (SVG text) of the song editor's seven panel
// buttons, by ContentPanelButtonIds::PanelButton.
const char* PanelButtonIconSvg(int button);

}  // namespace cantelo
