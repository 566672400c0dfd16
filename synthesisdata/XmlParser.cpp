#include "synthesisdata/XmlParser.h"

#include <vector>

#include "engine/core/XmlEscaping.h"
#include "engine/core/XmlParser.h"
#include "synthesisdata/TextHelpers.h"

namespace nwsynthesisdata {

namespace {

constexpr char kDeclarationHead[] = "?xml";
constexpr size_t kDeclarationHeadLength = sizeof kDeclarationHead - 1;

// Closes the innermost open element with the text read before its end tag;
// true when that was the root.
bool CloseElement(const std::string& tag, std::string& text, std::vector<XmlData*>& open) {
    std::string name = tag.substr(1);
    Trim(name);
    if (name.empty()) throw StreamException("end tag is empty : </ >");
    if (open.empty()) throw StreamException("start tag is needed before end tag");
    if (name != open.back()->GetName()) throw StreamException("start tag and end tag are not match");
    nwsinger2::DecodeXmlReferences(text);
    open.back()->SetText(text);
    open.pop_back();
    return open.empty();
}

void OpenElement(std::string& tag, std::unique_ptr<XmlData>& root, std::vector<XmlData*>& open) {
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) {
        tag.pop_back();
        Trim(tag);
        if (tag.empty()) throw StreamException("start tag is empty : < />");
    }
    std::unique_ptr<XmlData> element = createXmlData(tag);
    XmlData* added = element.get();
    if (open.empty()) {
        root = std::move(element);
    } else {
        open.back()->addChild(std::move(element));
    }
    if (selfClosing) return;
    if (open.size() >= nwsinger2::XmlParser::kMaxNestingDepth) {
        throw StreamException("elements are nested too deeply");
    }
    open.push_back(added);
}

}  // namespace

std::unique_ptr<XmlData> createXmlData(const std::string& tag) {
    size_t at = FindFirstSpace(tag);
    if (at == std::string::npos) return std::make_unique<XmlData>(tag, std::string());
    if (at == 0) throw StreamException("createXmlData() no tag");
    auto element = std::make_unique<XmlData>(tag.substr(0, at), std::string());
    const char* const kNeedsQuote = "xml attribute value needs \" or '";
    for (at = FindFirstNotOfSpace(tag, at); at != std::string::npos; at = FindFirstNotOfSpace(tag, at)) {
        const size_t equals = tag.find('=', at);
        if (equals == std::string::npos) throw StreamException("createXmlData() '=' is not exist");
        if (equals == at) throw StreamException("createXmlData() '=' is at the head of tag");
        std::string name = tag.substr(at, equals - at);
        Trim(name);
        const size_t open = FindFirstNotOfSpace(tag, equals + 1);
        if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) throw StreamException(kNeedsQuote);
        const size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) throw StreamException(kNeedsQuote);
        std::string value = tag.substr(open + 1, close - open - 1);
        nwsinger2::DecodeXmlReferences(value);
        element->addAttribute(name, value);
        at = close + 1;
    }
    return element;
}

std::unique_ptr<XmlData> XmlParser::Parse(IInputStream& stream) {
    MemoryStream document;
    if (!nwsinger2::XmlParser().ReadText(stream, document)) throw StreamException("failed to convert to utf-8");

    std::unique_ptr<XmlData> root;
    std::vector<XmlData*> open;
    std::string text;
    std::string tag;
    for (;;) {
        nwsinger2::ReadTextAndTag(document, text, tag);
        const char kind = tag.empty() ? '\0' : tag[0];
        if (kind == '/') {
            if (CloseElement(tag, text, open)) return root;
        } else if (kind == '?') {
            if (tag.compare(0, kDeclarationHeadLength, kDeclarationHead) != 0) continue;
            // Drop the leading "?" and the closing one.
            std::string declaration = tag.substr(1, tag.size() > 1 ? tag.size() - 2 : 0);
            Trim(declaration);
            if (declaration.empty()) throw StreamException("start tag is empty : < />");
            const std::string declared = createXmlData(declaration)->getAttribute("encoding");
            if (!declared.empty()) encoding_ = declared;
        } else if (kind != '!') {
            OpenElement(tag, root, open);
        }
    }
}

}  // namespace nwsynthesisdata
