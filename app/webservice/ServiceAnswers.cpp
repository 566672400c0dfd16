#include "app/webservice/ServiceAnswers.h"

#include "app/common/JsonText.h"
#include "app/common/PlainFileName.h"
#include "app/webservice/WebAddresses.h"

namespace cantelo {

namespace {

// Present: the property exists and is not a method.
bool HasProperty(const juce::var& object, const juce::Identifier& name) {
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty(name) && !dynamic->getProperty(name).isMethod();
}

}  // namespace

int ReadLatestEditorInfo(const juce::String& bodyText, juce::String& version, juce::String& downloadUrl) {
    version.clear();
    downloadUrl.clear();
    juce::var answer;
    if (ReadJsonText(bodyText, answer).failed()) return kServiceNotJson;
    static const juce::Identifier downloadUrlKey{"download_url"};
    static const juce::Identifier editorKey{"editor"};
    static const juce::Identifier versionKey{"version"};
    if (!HasProperty(answer, downloadUrlKey) || !HasProperty(answer, editorKey)) return kServiceAnswerIncomplete;
    const juce::var editor = answer[editorKey];
    if (!HasProperty(editor, versionKey)) return kServiceAnswerIncomplete;
    version = editor[versionKey].toString();
    downloadUrl = answer[downloadUrlKey].toString();
    return kServiceSuccess;
}

juce::String ReadInstallerDigest(const juce::String& bodyText) {
    juce::var answer;
    static const juce::Identifier digestKey{"installer_sha256"};
    if (ReadJsonText(bodyText, answer).failed() || !HasProperty(answer, digestKey)) return {};
    return answer[digestKey].toString().trim();
}

juce::URL ReadAnswerAddress(const juce::String& bodyText) {
    const juce::String text = bodyText.trim();
    // Only web addresses, and only over HTTPS off this machine: a signed answer must not
    // make the program read a local file or fetch code over a connection anyone can change.
    if (!IsFetchableAddress(text)) return {};
    return juce::URL(text);
}

juce::File FileNamedByAddress(const juce::URL& address, const juce::File& folder) {
    const juce::String name = address.getFileName().upToFirstOccurrenceOf("#", false, false);
    if (!IsPlainFileName(name)) return {};
    return folder.getChildFile(name);
}

}  // namespace cantelo
