/*
 * Turns the pictures and texts of a decal into the outline that projecting and wrapping work with.
 * Both sets are first joined into one list, pictures before texts, and the lines of each member's
 * frame constraint are then gathered. The remaining functions answer questions about such an
 * outline: its bounding rectangle, its middle, and whether a point lies in it.
 */
#include "module/features/decal/frame.h"

namespace {

QoxStates FramedStates(const ZmoRef<QoxPictureSet>& pictures,
                       const ZmoRef<QoxTextStringSet>& texts) {
  QoxStates framed;
  if (pictures)
    for (const auto& picture : pictures->GetPictures()) framed.push_back(picture);
  if (texts)
    for (const auto& text : texts->GetStrings()) framed.push_back(text);
  return framed;
}

DecalFrame LinesAround(const QoxStates& framed) {
  DecalFrame frame;
  for (const auto& state : framed)
    if (const auto constraint = QoxFrameConstraint::Of(state))
      for (const auto& line : constraint->GetLines()) frame.push_back(line->GetSegment());
  return frame;
}

}  // namespace

ZmoRef<QoxPlanarSketch> GetDecalSketch(const ZmoRef<QoxPictureSet>& pictures,
                                       const ZmoRef<QoxTextStringSet>& texts) {
  const QoxStates framed = FramedStates(pictures, texts);
  // This relies on pictures coming first in the list: a text is at the front only when there are
  // no pictures.
  if (const auto picture = framed.At<QoxPicture>(0)) return picture->GetSketch();
  const auto constraint = framed.empty() ? nullptr : QoxFrameConstraint::Of(framed.front());
  return constraint ? constraint->GetSketch() : nullptr;
}

DecalFrame GetFrameSegments(const ZmoRef<QoxPictureSet>& pictures,
                            const ZmoRef<QoxTextStringSet>& texts) {
  const QoxStates framed = FramedStates(pictures, texts);
  // With nothing framed this also takes the rectangle, so the result is four sides of zero length
  // at the origin and not an empty frame.
  return framed.size() == 1 ? LinesAround(framed) : GetFrameBoundingRectangle(LinesAround(framed));
}

DecalFrame GetFrameBoundingRectangle(const DecalFrame& frame) {
  BBox box;
  for (const ZuGeLineSeg2d& side : frame)
    for (const ZuGePoint2d& end : {side.startPoint(), side.endPoint()})
      box.Extend(ZuGePoint3d(end.x, end.y, 0));
  if (box.IsEmpty()) box.Extend(ZuGePoint3d::kOrigin);
  const ZuGePoint2d low(box.min.x, box.min.y), high(box.max.x, box.max.y);
  const ZuGePoint2d right(high.x, low.y), up(low.x, high.y);
  return {{low, right}, {up, high}, {low, up}, {right, high}};
}

// By the number of sides that a ray along x crosses.
bool IsInsideFrame(const ZuGePoint2d& point, const DecalFrame& frame) {
  bool is_inside = false;
  for (const ZuGeLineSeg2d& side : frame) {
    const ZuGePoint2d start = side.startPoint(), end = side.endPoint();
    // Comparing both ends the same way counts a corner level with the point once for two sides
    // that pass through it. It also skips level sides, which would divide by zero below. For a
    // square from 0 to 4 and the point (1, 2), only the side at x = 4 lies beyond, so one crossing
    // means inside.
    if ((start.y > point.y) == (end.y > point.y)) continue;
    if (side.evalPoint((point.y - start.y) / (end.y - start.y)).x > point.x) is_inside = !is_inside;
  }
  return is_inside;
}

ZuGePoint2d QoxDecalUtil::GetHintPoint(const DecalFrame& frame) {
  ZuGePoint2d middle;
  // Dividing within the loop keeps an empty frame from dividing by zero. The result is the mean of
  // the sides' middles, which for a rectangle is its centre.
  for (const ZuGeLineSeg2d& side : frame)
    middle += side.midPoint().asVector() / static_cast<double>(frame.size());
  return middle;
}

ZuGePoint2d QoxDecalUtil::GetHintPoint(const ZmoRef<QoxPicture>& picture) {
  return GetHintPoint(LinesAround({picture}));
}
