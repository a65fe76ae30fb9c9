/*
 * Turns a thickness value into offsets for faces, and builds an offset surface from a list of such
 * offsets or from a quilt. CreateOffsetBody joins the parts: it fills its output body through
 * CopyQuiltBody or SheetOfFaces and then offsets that body in place. Nothing is kept between
 * calls, and results go into the caller's list or ScopedBody. UpdateHoleDiameters stands apart and
 * writes the radius that faces have now back into stored hole data.
 */
#include "module/features/thicken/thicken_util.h"

#include "module/resources/message_ids.h"

#include <cmath>

#include "platform/kernel/body.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/thicken.h"
#include "platform/kernel/topology.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace ThickenUtil {
namespace {

using QoxThicken::EThickenValueType;

// A cylinder at its size already.
constexpr double kSameRadius = 1e-8;

}  // namespace

void CreateThickenFaceOffsetList(bool reblend, EThickenValueType value_type,
                                 const std::vector<ObxFACE>& faces, double value,
                                 QoxThickenFaceOffsetList& list) {
  if (value_type == EThickenValueType::kDistance || reblend) {
    list.push_back({faces, value});
    return;
  }
  // A diameter of 10 gives a radius of 5. An outer cylinder of radius 4 then gets an offset of 1,
  // an inner one of radius 4 gets -1, and one that has radius 5 already adds no entry.
  const double radius = value_type == EThickenValueType::kDiameter ? value / 2 : value;
  for (const ObxFACE& face : faces) {
    if (!face || !obx::is_CylindricalFace(face)) continue;
    const double growth = radius - obx::get_cylinder_radius(face);
    if (std::abs(growth) < kSameRadius) continue;
    list.push_back({{face}, obx::IsInnerCylinder(face) ? -growth : growth});
  }
}

WyxResult CopyQuiltBody(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                        const ZmoRef<QoxBody>& quilt, ScopedBody& copy) {
  const WyxResult copied = obx::copy_body(quilt->GetModelerBody(), *copy, partition);
  if (copied.Succeeded()) FqxNameUtil::ConvertFeatureIdentifier(feature, *copy);
  return copied;
}

WyxResult SheetOfFaces(const QoxThickenFaceOffsetList& list, const ObxPartition& partition,
                       ScopedBody& sheet) {
  std::vector<ObxFACE> faces;
  for (const auto& pair : list) faces.insert(faces.end(), pair.faces.begin(), pair.faces.end());
  if (faces.empty()) return WyxResult(TvxMessage::kFacesNotOneSheet, kSource);
  if (const WyxResult made = obx::make_sheet_from_faces(faces, *sheet, partition);
      !made.Succeeded())
    return made;
  if (obx::get_all_lumps(*sheet).size() != 1) {
    // The sheet has been built by now, so it is dropped before failing; otherwise the caller would
    // be left with one in several pieces.
    sheet = ScopedBody();
    return WyxResult(TvxMessage::kFacesNotOneSheet, kSource);
  }
  return {};
}

WyxResult CreateOffsetBody(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                           const OffsetRequest& request, ScopedBody& out) {
  const FqxTagMgrThicken tags(feature, request.tags);
  double distance = request.quilt_distance;
  if (request.quilt) {
    if (obx::get_all_lumps(request.quilt->GetModelerBody()).size() != 1)
      return WyxResult(TvxMessage::kFacesNotOneSheet, kSource);
    if (const WyxResult copied = CopyQuiltBody(partition, feature, request.quilt, out);
        !copied.Succeeded())
      return copied;
  } else {
    if (const WyxResult made = SheetOfFaces(request.list, partition, out); !made.Succeeded())
      return made;
    // The list has a last pair here, because SheetOfFaces fails when there are no faces. Offsets
    // of 2 and 3 in one list move the whole sheet by 3.
    distance = request.list.back().offset;
  }
  // The body already holds the copy or the sheet, so a failure here does not by itself mean that
  // it is empty.
  return ObxOffset(distance, request.not_reverse, request.approximation, &tags).compute(*out);
}

void UpdateHoleDiameters(const ObxBrepComponent& component, const std::vector<ObxFACE>& faces) {
  if (component.IsNull()) return;
  for (const ObxFACE& face : faces) {
    const double radius = obx::get_cylinder_radius(face);
    const std::optional<uint32_t> tag = QoxExtrusionUtil::ConvertObxFaceToBrepHoleTag(face);
    if (radius <= 0 || !tag) continue;
    const FqxFeatureTag owner = FqxNameUtil::GetOwnerFeature(face);
    // The walk stops at the first feature that has data for the tag, so older ones keep their
    // diameter. A face of radius 3 stores 6.
    for (auto entry = owner.rbegin(); entry != owner.rend(); ++entry) {
      const auto holes = ZmoCast<ObxBrepHoleLite>(component.Find(entry->first));
      ObxHoleData data;
      if (!holes || !holes->GetData(*tag, data)) continue;
      data.diameter = 2 * radius;
      holes->SetData(*tag, data);
      break;
    }
  }
}

}  // namespace ThickenUtil
