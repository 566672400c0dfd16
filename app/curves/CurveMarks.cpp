/*
 * Records drawing steps in order and replays them through Draw. The costly work, such as turning a
 * path into its stroke outline, happens while recording, so replaying only fills finished shapes.
 */
#include "app/curves/CurveMarks.h"

#include <utility>

#include "app/curves/CurveTrace.h"
#include "app/look/GradientAreaFill.h"

namespace cantelo {

void CurveMarks::Start(std::uint64_t pass) {
    marks.clear();
    keptPass = pass;
}

void CurveMarks::SetColour(juce::Colour colour) {
    // The colour is a mark of its own and holds for the outlines and columns added after it, until
    // the next one. Gradient areas carry their own colours.
    marks.push_back({Kind::Colour, colour, {}, {}, {}});
}

void CurveMarks::AddStroke(const juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke) {
    Mark mark{Kind::Outline, {}, {}, {}, {}};
    // The physical pixel scale sets how finely curves are flattened, so the outline suits the
    // display it was made for.
    stroke.createStrokedPath(mark.path, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    marks.push_back(std::move(mark));
}

void CurveMarks::AddColumns(juce::RectangleList<float> columns) {
    marks.push_back({Kind::Columns, {}, {}, std::move(columns), {}});
}

void CurveMarks::AddGradientArea(juce::Path area, const juce::ColourGradient& gradient) {
    marks.push_back({Kind::GradientArea, {}, std::move(area), {}, gradient});
}

void CurveMarks::Draw(juce::Graphics& g, PathFills& strokes) const {
    for (const Mark& mark : marks) {
        switch (mark.kind) {
            case Kind::Colour: g.setColour(mark.colour); break;
            case Kind::Outline: strokes.Fill(g, mark.path); break;
            case Kind::Columns: FillCurveColumns(g, mark.columns); break;
            case Kind::GradientArea: FillPathWithGradient(g, mark.path, mark.gradient); break;
        }
    }
}

}  // namespace cantelo
