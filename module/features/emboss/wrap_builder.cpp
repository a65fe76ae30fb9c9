/*
 * Lays flat profiles onto a developable face and thickens them into the emboss tool.
 * BuildEmbossToolBody finds where the sketch touches the face, turns that contact into a flat map
 * and stores the wrapper made from it; the wire set then builds the tool through BuildFromWire,
 * which needs that wrapper. ThickenPieces turns the wrapped sheet into one solid. Last, the anchor
 * and the face normal there are kept for GetDimInfos.
 */
#include "module/features/emboss/wrap_builder.h"

#include "module/features/common/tangency.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/naming/name_util.h"

using namespace QoxEmbossError;

WyxResult QoxEmbossWrapToolBodyBuilder::BuildEmbossToolBody(const QoxWireSet& wires,
                                                            const ObxBODY& /*blank*/,
                                                            ObxBODY& tool) {
  Profiles profiles;
  if (const WyxResult copied = CopyProfiles(wires, profiles); !copied.Succeeded()) return copied;
  // Checked before anything calls PointOf, which uses the developable surface without testing that
  // there is one.
  if (!ObxDevelopable::Of(face_)) return WyxResult(TvxMessage::kFaceNotDevelopable, kSource);
  // The first profile's sketch places the whole set. The member can be used without a null check
  // because CopyProfiles has already cast each one to QoxWire2d.
  const auto sketch = wires.GetMembers().At<QoxWire2d>(0)->GetPlanarSketch();
  if (!sketch) return Wyx::kInputMissing;

  const ZuGeMatrix3d to_model = sketch->GetPlacement();
  ObxFlatPlacement placement;
  if (const WyxResult placed = Place(to_model, profiles, placement); !placed.Succeeded())
    return placed;
  // A negative product means that the sketch's z axis points against the face normal at the
  // contact, and the map has to be told which way the two face.
  const bool is_flipped =
      obx::face_normal(face_, PointOf(placement)).dotProduct(to_model.axis(2)) < 0;
  const auto map = ObxFlatMap::Create(
      face_, placement,
      is_flipped ? ObxFlatMap::Facing::kAgainstFace : ObxFlatMap::Facing::kWithFace);
  if (!map) return Wyx::kInputMissing;
  wrapper_.emplace(*map, to_model);

  const WyxResult result = wires.BuildToolBody(*this, tool);
  if (!result.Succeeded()) return result;
  // AnchorOn sets the anchor at which the next line takes the normal, so the two cannot change
  // places.
  const ObxFACE anchored = AnchorOn(tool);
  face_normal_ = obx::face_normal(anchored, anchor_);
  return result;
}

// Looks for the contact near the centre of all the profiles together, given in sketch coordinates
// with z dropped. The first try uses the emboss direction. If the face normal there points along
// it, as with (0,0,1) for both, the product is 1 and the search is repeated with (0,0,-1); a
// product of -1 keeps the first contact.
WyxResult QoxEmbossWrapToolBodyBuilder::Place(const ZuGeMatrix3d& sketch, const Profiles& profiles,
                                              ObxFlatPlacement& placement) const {
  BBox box;
  for (const ScopedBody& profile : profiles) box.Extend(obx::get_entity_box(*profile));
  const ZuGePoint3d hint = sketch.inverse() * box.Center();
  const auto touch = [&](const ZuGeVector3d& normal) {
    return QoxDecalUtil::IsFaceTangentToSketch(face_, normal, sketch, {hint.x, hint.y}, placement,
                                               QoxDecalUtil::Opposite::kAllowed);
  };

  if (!touch(settings_.direction)) return WyxResult(TvxMessage::kSketchNotTangentToFace, kSource);
  const ZuGePoint3d point = PointOf(placement);
  if (obx::face_normal(face_, point).dotProduct(settings_.direction) > 0)
    return touch(-settings_.direction) ? WyxResult()
                                       : WyxResult(TvxMessage::kSketchNotTangentToFace, kSource);
  // The surface runs on past the edges of the face, so a contact can fall on the surface yet off
  // the face. Only a point reported as outside is refused.
  return obx::point_in_face(point, face_) == ObxContainment::kOutside
             ? WyxResult(TvxMessage::kProfileMissesBody, kSource)
             : WyxResult();
}

ZuGePoint3d QoxEmbossWrapToolBodyBuilder::PointOf(const ObxFlatPlacement& placement) const {
  return ObxDevelopable::Of(face_)->Eval(placement.face_point);
}

WyxResult QoxEmbossWrapToolBodyBuilder::BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) {
  if (const WyxResult copied = CopyProfile(wire, body); !copied.Succeeded()) return copied;
  // An open wire bounds no region that could be covered once it is wrapped.
  if (!obx::is_closed_wire(body)) return WyxResult(TvxMessage::kProfileNotClosed, kSource);

  WyxResult wrapped;
  {
    // Messages raised by the attempt are dropped, and the scope closes before the result is
    // judged, so a failure is told by the single message chosen below.
    WyxResultMessageParent attempt;
    wrapped = wrapper_->WrapAndCover(body);
    attempt.AbortMessages();
  }
  if (!wrapped.Succeeded())
    return WyxResult(wrapped.Code() == obx::kCannotCoverWrapped ? TvxMessage::kWrapBoundsNoRegion
                                                                : TvxMessage::kWrapFailed,
                     kSource);
  return ThickenPieces(body, wire->GetLoopId());
}

// The pieces of a profile that reaches right round touch one another, and so are united. Their
// faces stay apart where one face would have to wind round more than once, which none can.
WyxResult QoxEmbossWrapToolBodyBuilder::ThickenPieces(ObxBODY& body, uint32_t loop_id) const {
  // Takes the sheet over, to be deleted on return, and empties the body. The loop relies on that:
  // an empty body means that no piece has been kept yet.
  const ScopedBody sheet(std::exchange(body, {}));
  const std::vector<ObxFACE> faces = obx::get_all_faces(*sheet);
  // A face count equal to kStripsInATurn still merges; one more face keeps them all apart.
  const bool within_one_turn = faces.size() <= ObxWireWrapper::kStripsInATurn;
  for (const ObxFACE& face : faces) {
    FqxModelerUtil::CopyTagAttrib(face_, face);
    ScopedBody piece;
    WyxResult result = obx::make_sheet_from_face(face, *piece, settings_.partition);
    if (result.Succeeded()) result = Thicken(*piece, loop_id);
    if (result.Succeeded() && body)
      result = obx::boolean(*piece, body, ObxBooleanType::kUnite, {.merge_faces = within_one_turn});
    if (!result.Succeeded()) return result;
    // The first piece becomes the body and gives up its owner. With three faces, the second and
    // third are united with it and their own bodies stay with the scope.
    if (!body) body = piece.Release();
  }
  return within_one_turn ? WyxResult() : obx::add_no_merge_attributes(body);
}

std::vector<QoxFeatureDimInfo> QoxEmbossWrapToolBodyBuilder::GetDimInfos(
    const ZmoRef<QoxReal>& depth, const ZmoRef<QoxReal>&) const {
  // Measures along the tool's normal at the anchor, since on a curved face the emboss direction
  // need not match the normal there.
  return DepthDimension(face_normal_, depth);
}
