/*
 * Keeps face colours as kernel attributes, found by a key that depends on the kind, so the two
 * kinds on one face don't disturb each other. The same key serves to attach, look up, remove and
 * load, and must therefore agree everywhere.
 */
#include "platform/naming/face_color.h"

#include "platform/kernel/attribute.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/topology.h"

namespace FqxFFColorUtil {
namespace {

std::string_view KeyOf(FqxFFColorKind kind) {
  return kind == FqxFFColorKind::kFeature ? "FeatureColor" : "FaceColor";
}

class ColorAttribute final : public ObxAttribute {
 public:
  ColorAttribute(FqxFFColorKind kind, FqxFFColorData data) : kind_(kind), data_(std::move(data)) {}

  const FqxFFColorData& Data() const { return data_; }
  std::string_view ClassName() const override { return KeyOf(kind_); }

  // The kind is not written. Load gets it from its template argument, which is why each kind has a
  // loader of its own below.
  void Save(ObxWriter& writer) const override {
    writer.Text(data_.name);
    data_.feature.Save(writer);
  }

  template <FqxFFColorKind kKind>
  static ObxAttributePtr Load(ObxReader& reader) {
    // Braces evaluate from left to right, so the name is read before the feature, as Save wrote
    // them. Arguments in parentheses would have no such order.
    return std::make_shared<ColorAttribute>(
        kKind, FqxFFColorData{reader.Text(), FqxFeatureIdentifier::Load(reader)});
  }

 private:
  FqxFFColorKind kind_;
  FqxFFColorData data_;
};

const ObxAttributeClass kFeatureColors(KeyOf(FqxFFColorKind::kFeature),
                                       ColorAttribute::Load<FqxFFColorKind::kFeature>);
const ObxAttributeClass kFaceColors(KeyOf(FqxFFColorKind::kFace),
                                    ColorAttribute::Load<FqxFFColorKind::kFace>);

}  // namespace

std::optional<FqxFFColorData> GetFFColorData(FqxFFColorKind kind, const ObxFACE& face) {
  const auto color = obx::find_attrib<ColorAttribute>(face, KeyOf(kind));
  return color ? std::optional(color->Data()) : std::nullopt;
}

void AttachFFColorAttrib(const ObxENTITY& faces, const FFColorInfo& info,
                         const FqxFeatureIdentifier& feature) {
  // One object is handed to all the faces. It has no setters, so a new colour means a new
  // attribute.
  const auto color =
      std::make_shared<ColorAttribute>(info.kind, FqxFFColorData{info.name, feature});
  for (const ObxFACE& face : obx::get_all_faces(faces)) obx::set_attrib(face, color);
}

void DetachFFColorAttrib(const ObxENTITY& faces, FqxFFColorKind kind) {
  for (const ObxFACE& face : obx::get_all_faces(faces)) obx::remove_attrib(face, KeyOf(kind));
}

}  // namespace FqxFFColorUtil
