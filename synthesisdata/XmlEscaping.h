#pragma once

#include <ostream>
#include <string>

namespace nwsynthesisdata {

// Writes text with "&", "<", ">", '"' and "'" replaced by their predefined
// entities, safe as character content and inside either kind of quotes.
void WriteEscapedXmlText(std::ostream& stream, const std::string& text);

}  // namespace nwsynthesisdata
