#pragma once

namespace nwsinger2 {

class PdfInfo;

// Picks the distribution that applies to one state of one label entry.
class IPdfSelector {
public:
    virtual ~IPdfSelector() = default;
    // The PDF's values, owned by the selector.
    virtual const float* GetPdfIndex(const PdfInfo& info) const = 0;
};

}  // namespace nwsinger2
