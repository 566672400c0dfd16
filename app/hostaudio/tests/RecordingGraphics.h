/*
 * Turns drawing calls into plain data that a test can inspect afterwards. Each rectangle fill or
 * glyph is shifted by the current origin and appended to the public vectors, which grow in call
 * order and are not cleared here. The origin and font form the state that saveState and
 * restoreState stack, so nested painting lands in the coordinates of the outermost caller. A glyph
 * arrives as a bare number, and a table built per font turns it back into a character. Clip
 * requests change nothing, and clip queries answer that everything is visible, so painting code
 * that skips hidden parts still draws them.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

namespace cantelo {

// A graphics target that draws nothing and keeps what was asked of it: the filled
// rectangles (in the caller's coordinates, the origin applied) and the texts, put back
// together from their glyphs (a glyph more than a few pixels right of the previous one
// starts a new text).
class RecordingGraphics : public juce::LowLevelGraphicsContext {
public:
    struct Text {
        juce::String text;
        float x = 0.0f;
    };

    std::vector<juce::Rectangle<float>> rectangles;
    std::vector<Text> texts;

    bool isVectorDevice() const override { return false; }
    void setOrigin(juce::Point<int> o) override { state.origin += o.toFloat(); }
    // Keeps the shift alone: a transform that scales by 2 and moves by (5, 3) adds (5, 3) to the
    // origin, and sizes stay as the caller gave them.
    void addTransform(const juce::AffineTransform& t) override { state.origin += juce::Point<float>(t.getTranslationX(), t.getTranslationY()); }
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle(const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList(const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle(const juce::Rectangle<int>&) override {}
    void clipToPath(const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha(const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects(const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return {-100000, -100000, 200000, 200000}; }
    bool isClipEmpty() const override { return false; }
    void saveState() override { saved.push_back(state); }
    // A restore without a matching save leaves the current origin and font as they are.
    void restoreState() override {
        if (saved.empty()) return;
        state = saved.back();
        saved.pop_back();
    }
    void beginTransparencyLayer(float) override {}
    void endTransparencyLayer() override {}
    void setFill(const juce::FillType&) override {}
    void setOpacity(float) override {}
    void setInterpolationQuality(juce::Graphics::ResamplingQuality) override {}
    void fillRect(const juce::Rectangle<int>& r, bool) override { rectangles.push_back(r.toFloat() + state.origin); }
    void fillRect(const juce::Rectangle<float>& r) override { rectangles.push_back(r + state.origin); }
    void fillRectList(const juce::RectangleList<float>& list) override {
        for (const auto& r : list) fillRect(r);
    }
    void fillPath(const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage(const juce::Image&, const juce::AffineTransform&) override {}
    void drawLine(const juce::Line<float>&) override {}
    void setFont(const juce::Font& f) override { state.font = f; }
    const juce::Font& getFont() override { return state.font; }
    // The gap is measured between the left edges of neighbouring glyphs, with the font height as
    // the limit. At height 14, glyphs at 10 and 18 share a text, while a next one at 40 starts
    // another, whose x is 40.
    void drawGlyph(int glyph, const juce::AffineTransform& t) override {
        const float x = state.origin.x + t.getTranslationX();
        const juce::juce_wchar character = CharacterOf(glyph);
        if (texts.empty() || x - lastGlyphX > state.font.getHeight()) texts.push_back({{}, x});
        texts.back().text += juce::String::charToString(character);
        lastGlyphX = x;
    }

    // The rectangles exactly w wide; with a height, only those of that height.
    std::vector<juce::Rectangle<float>> RectanglesOfWidth(float width, float height = -1.0f) const {
        // Widths and heights are compared exactly, so ask for values that a float holds without
        // rounding.
        std::vector<juce::Rectangle<float>> found;
        for (const auto& r : rectangles)
            if (r.getWidth() == width && (height < 0.0f || r.getHeight() == height)) found.push_back(r);
        return found;
    }

private:
    // Digits and letters are told apart by the glyph numbers of the current font.
    juce::juce_wchar CharacterOf(int glyph) {
        const juce::String key = state.font.toString();
        auto& table = glyphTables[key];
        // Filled on the first glyph drawn in a font and reused for later ones.
        if (table.empty()) {
            const juce::String characters = "0123456789:.-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            state.font.getGlyphPositions(characters, glyphs, offsets);
            // When two characters share a glyph number, the later one in the list wins.
            for (int i = 0; i < glyphs.size() && i < characters.length(); ++i) table[glyphs[i]] = characters[i];
        }
        const auto found = table.find(glyph);
        return found != table.end() ? found->second : juce::juce_wchar('?');
    }

    // What a save copies. The recorded output and the last glyph position lie outside it, so a
    // restore does not rewind them.
    struct State {
        juce::Point<float> origin;
        juce::Font font;
    };
    State state;
    std::vector<State> saved;
    float lastGlyphX = 0.0f;
    std::map<juce::String, std::map<int, juce::juce_wchar>> glyphTables;
};

}  // namespace cantelo
