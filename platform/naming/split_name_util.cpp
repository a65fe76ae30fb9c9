/*
 * Attaches marks and directed lines to the faces of kernel bodies and reads them back by key. A
 * line travels as a CurveAttribute, which can be transformed, saved and loaded; its two keys let
 * one face hold a feature orientation and a profile position side by side. Marks carry no data, so
 * they only answer whether they are there. The tool mark must stay on until FqxTagMgrBodySplit has
 * named the faces along the cut, since it finds them by that same mark.
 */
#include "platform/naming/split_name_util.h"

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"
#include "platform/naming/internal/name_attributes.h"
#include "platform/naming/name_util.h"

namespace FqxSplitNameUtil {
namespace {

using fqx::internal::kSplitToolMark;

constexpr std::string_view kOriginalEntityMark = "OriginalEntity";
constexpr std::string_view kOrientation = "FeatureOrientation";
constexpr std::string_view kProfilePosition = "ProfilePosition";

class CurveAttribute final : public ObxAttribute {
 public:
  static constexpr std::string_view kClass = "OrientationCurve";

  CurveAttribute(std::string_view key, FqxOrientationCurve curve) : key_(key), curve_(curve) {}

  const FqxOrientationCurve& Curve() const { return curve_; }
  std::string_view ClassName() const override { return kClass; }
  std::string_view Key() const override { return key_; }

  // Answers a new attribute and leaves this one as it is, because SetOnFaces hands one shared
  // object to all the faces it visits.
  ObxAttributePtr Transformed(const ZuGeMatrix3d& matrix) const override {
    return std::make_shared<CurveAttribute>(
        key_, FqxOrientationCurve{matrix * curve_.origin, matrix * curve_.direction});
  }

  void Save(ObxWriter& writer) const override {
    writer.Bytes(key_);
    // The origin is turned into a vector so that both parts fit one list. Six numbers follow the
    // key, origin first, and Load depends on that order.
    for (const ZuGeVector3d& v : {curve_.origin.asVector(), curve_.direction})
      for (const double coordinate : {v.x, v.y, v.z}) writer.Real(coordinate);
  }

  static ObxAttributePtr Load(ObxReader& in) {
    const std::string_view key = in.Bytes();
    // Braces evaluate their initializers from left to right, so the six reads happen in the order
    // of Save; the arguments of a function call would give no such promise.
    const FqxOrientationCurve curve{{in.Real(), in.Real(), in.Real()},
                                    {in.Real(), in.Real(), in.Real()}};
    return std::make_shared<CurveAttribute>(key, curve);
  }

 private:
  std::string key_;
  FqxOrientationCurve curve_;
};

const ObxAttributeClass kRegistered(CurveAttribute::kClass, CurveAttribute::Load);

void SetOnFaces(const ObxENTITY& faces, const ObxAttributePtr& attribute) {
  for (const ObxFACE& face : obx::get_all_faces(faces)) obx::set_attrib(face, attribute);
}

std::optional<FqxOrientationCurve> CurveOf(const ObxFACE& face, std::string_view key) {
  const auto attribute = obx::find_attrib<CurveAttribute>(face, key);
  return attribute ? std::optional(attribute->Curve()) : std::nullopt;
}

}  // namespace

void AddToolBodyAttrib(const ObxBODY& tool) { SetOnFaces(tool, obx::make_mark(kSplitToolMark)); }

std::vector<ObxFACE> FindFacesWithToolBodyAttrib(const ObxBODY& body) {
  return obx::find_marked_faces(body, kSplitToolMark);
}

void StripToolBodyAttrib(const ObxBODY& body) { obx::strip_attribs(body, kSplitToolMark); }

void AddOriginalEntityAttrib(const ObxENTITY& entity) {
  obx::set_mark(entity, kOriginalEntityMark);
}

bool HasOriginalEntityAttrib(const ObxENTITY& entity) {
  return obx::has_mark(entity, kOriginalEntityMark);
}

void StripOriginalEntityAttrib(const ObxENTITY& entity) {
  obx::remove_attrib(entity, kOriginalEntityMark);
}

void SetFeatureOrientCurve(const ObxBODY& body, const ZuGePoint3d& origin,
                           const ZuGeVector3d& direction) {
  SetOnFaces(
      body, std::make_shared<CurveAttribute>(kOrientation, FqxOrientationCurve{origin, direction}));
}

std::optional<FqxOrientationCurve> GetFeatureOrientationCurve(const ObxFACE& face) {
  return CurveOf(face, kOrientation);
}

void SetProfilePositionCurve(const ObxFACE& face, const ZuGePoint3d& origin,
                             const ZuGeVector3d& direction) {
  SetOnFaces(face, std::make_shared<CurveAttribute>(kProfilePosition,
                                                    FqxOrientationCurve{origin, direction}));
}

std::optional<FqxOrientationCurve> GetProfilePositionCurve(const ObxFACE& face) {
  return CurveOf(face, kProfilePosition);
}

void StripSplitTopAttrib(const ObxBODY& body) {
  obx::strip_attribs(body, kOrientation);
  obx::strip_attribs(body, kProfilePosition);
}

// Compares the profile number in the generated tag, which FqxTagManager copies from the name of
// the source. When several lateral faces carry the number, the first in the order of get_all_faces
// is returned. Faces without a name are passed over.
ObxFACE GetLatFace(const ObxBODY& body, uint32_t profile_number) {
  for (const ObxFACE& face : obx::get_all_faces(body)) {
    const FqxName name = FqxNameUtil::GetName(face);
    if (name && name->role == ObxRole::kLateral && name->gen_tag.profile_number == profile_number)
      return face;
  }
  return {};
}

}  // namespace FqxSplitNameUtil
