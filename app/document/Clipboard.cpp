/*
 * Keeps one clip as a tree whose property names the source panel and whose single child is the
 * copied content, with the curve samples beside it. Set starts from Clear, so nothing of an
 * earlier clip remains.
 */
#include "app/document/Clipboard.h"

namespace cantelo {

namespace {

const juce::Identifier kClipType{"Clipboard"};
const juce::Identifier kClippedSource{"ClippedSource"};
constexpr int kNoSource = -1;

}  // namespace

void Clipboard::Clear() {
    clip = juce::ValueTree(kClipType);
    curves.clear();
}

void Clipboard::Set(int kind, const juce::ValueTree& content, const CurveMap& curveData) {
    Clear();
    clip.setProperty(kClippedSource, kind, nullptr);
    if (content.isValid()) clip.appendChild(content.createCopy(), nullptr);
    curves = curveData;
}

void Clipboard::Get(int& kind, juce::ValueTree& content, CurveMap& curveData) const {
    if (!clip.isValid()) return;
    kind = GetClippedSource();
    // A clip set without content has no child, so this hands back an invalid tree.
    content = clip.getChild(0).createCopy();
    curveData = curves;
}

bool Clipboard::IsClippedSource(int kind) const {
    return clip.isValid() && GetClippedSource() == kind;
}

bool Clipboard::IsMusicalSymbolClip() const {
    for (int kind : {kTempoMarks, kTimeSignatureMarks, kKeyMarks, kDynamicsMarks}) {
        if (IsClippedSource(kind)) return true;
    }
    return false;
}

int Clipboard::GetClippedSource() const {
    // After Clear the clip is valid but names no source, so it reads as -1, which matches none of
    // the panel kinds.
    return clip.getProperty(kClippedSource, kNoSource);
}

}  // namespace cantelo
