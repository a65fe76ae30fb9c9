/*
 * Marks a face with a decal and, if it has a placement, with a pin in model space. Attaching
 * evaluates the placement's face parameters on the surface to get the pin; reading projects the
 * pin back onto the surface that the face has by then. In between, the pin follows transformations
 * and is saved and loaded along with the attribute.
 */
#include "platform/kernel/decal_attribute.h"

#include <algorithm>
#include <string>

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/bytes.h"

namespace {

// In model space, since a face's parameters change with its extent.
struct Pin {
  ZuGePoint2d sketch_point;
  ZuGePoint3d point;
  ZuGeVector3d direction;
};

// Decal 12 with index 0 ends in "12.0". The dot keeps decal 1, index 12 apart from decal 11, index
// 2.
std::string KeyOf(uint32_t decal, uint32_t index) {
  return std::string(ObxDecalUtil::kDecalKeyPrefix) + std::to_string(decal) + "." +
         std::to_string(index);
}

class DecalAttribute final : public ObxAttribute {
 public:
  static constexpr std::string_view kClassName = "Decal";

  DecalAttribute(uint32_t decal, uint32_t index, std::optional<Pin> pin)
      : decal_(decal), index_(index), pin_(pin), key_(KeyOf(decal, index)) {}

  std::string_view ClassName() const override { return kClassName; }
  std::string_view Key() const override { return key_; }
  // Compares numbers, because as text the key of decal 10 would come before that of decal 9.
  std::pair<uint32_t, uint32_t> Order() const { return {decal_, index_}; }

  ObxDecalAttrib On(const std::optional<ObxDevelopable>& surface) const {
    // Without a pin, or on a surface that is not developable, the decal is still reported, but
    // without a placement.
    if (!pin_ || !surface) return {decal_, {}};
    const ZuGePoint2d uv = surface->ParamOf(pin_->point);
    // The direction is converted at the parameters just found, so uv has to come first.
    return {decal_, ObxFlatPlacement{pin_->sketch_point, uv,
                                     surface->ParamDirectionOf(pin_->direction, uv)}};
  }

  ObxAttributePtr Transformed(const ZuGeMatrix3d& matrix) const override {
    // Without a pin the attribute holds no position for the matrix to move.
    if (!pin_) return nullptr;
    return std::make_shared<DecalAttribute>(
        decal_, index_, Pin{pin_->sketch_point, matrix * pin_->point, matrix * pin_->direction});
  }

  void Save(ObxWriter& writer) const override {
    writer.Number(decal_);
    writer.Number(index_);
    // This flag tells Load whether eight reals follow. The order here is the stored format, and
    // Load must read in the same one.
    writer.Number(pin_.has_value());
    if (!pin_) return;
    const auto& [flat, point, direction] = *pin_;
    for (const double value :
         {flat.x, flat.y, point.x, point.y, point.z, direction.x, direction.y, direction.z})
      writer.Real(value);
  }

  static ObxAttributePtr Load(ObxReader& reader) {
    const uint32_t decal = reader.Number32(), index = reader.Number32();
    const auto real = [&] { return reader.Real(); };
    std::optional<Pin> pin;
    if (reader.Number())
      pin = Pin{{real(), real()}, {real(), real(), real()}, {real(), real(), real()}};
    return std::make_shared<DecalAttribute>(decal, index, pin);
  }

 private:
  uint32_t decal_, index_;
  std::optional<Pin> pin_;
  std::string key_;
};

// Ties the stored class name to its loader while static objects are initialised.
const ObxAttributeClass kDecalClass(DecalAttribute::kClassName, DecalAttribute::Load);

}  // namespace

void ObxDecalUtil::AttachDecalAttrib(const ObxFACE& face, uint32_t decal,
                                     const std::optional<ObxFlatPlacement>& placement) {
  std::optional<Pin> pin;
  // The pin needs both a developable surface and a placement; lacking either, the face is marked
  // without one.
  if (const auto surface = ObxDevelopable::Of(face); surface && placement)
    pin = Pin{placement->sketch_point, surface->Eval(placement->face_point),
              surface->EvalDirection(placement->face_direction, placement->face_point)};
  // Takes the first free index, so that several marks of one decal have different keys: with 0 and
  // 2 in use, the new one gets 1.
  uint32_t index = 0;
  while (obx::find_attrib(face, KeyOf(decal, index))) ++index;
  obx::set_attrib(face, std::make_shared<DecalAttribute>(decal, index, pin));
}

std::vector<ObxDecalAttrib> ObxDecalUtil::GetDecalAttribs(const ObxFACE& face) {
  std::vector<std::shared_ptr<const DecalAttribute>> own;
  for (const ObxAttributePtr& attribute : obx::get_attribs(face))
    if (auto decal = std::dynamic_pointer_cast<const DecalAttribute>(attribute))
      own.push_back(std::move(decal));
  // Makes the result independent of the order in which the face lists its attributes.
  std::ranges::sort(own, {}, &DecalAttribute::Order);

  const auto surface = ObxDevelopable::Of(face);
  std::vector<ObxDecalAttrib> found;
  for (const auto& attribute : own) found.push_back(attribute->On(surface));
  return found;
}
