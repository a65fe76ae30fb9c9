/*
 * Keeps the data of a cosmetic thread on a face as a ThreadAttribute, and turns typed sizes into
 * centimetres. GetThreadAttrib hands out a copy, so a change reaches the face only when a new
 * attribute is set, as SetVersionNumber does. Attach the thread first and set its version
 * afterwards, since attaching starts again at version 0.
 */
#include "platform/naming/thread_util.h"

#include <cwchar>
#include <memory>

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/attribute.h"
#include "platform/kernel/bytes.h"

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kCentimetresPerMillimetre = 0.1;

class ThreadAttribute final : public ObxAttribute {
 public:
  static constexpr std::string_view kClassName = "Thread";

  explicit ThreadAttribute(FqxThreadAttrib data) : data_(std::move(data)) {}

  std::string_view ClassName() const override { return kClassName; }
  const FqxThreadAttrib& Data() const { return data_; }

  // Only the three points move with the body. The sizes, the hole depth, the flags and the ids are
  // carried over unchanged.
  ObxAttributePtr Transformed(const ZuGeMatrix3d& matrix) const override {
    FqxThreadAttrib moved = data_;
    moved.display.start = matrix * moved.display.start;
    moved.display.end = matrix * moved.display.end;
    moved.display.additional = matrix * moved.display.additional;
    return std::make_shared<ThreadAttribute>(std::move(moved));
  }

  void Save(ObxWriter& writer) const override {
    // The binding must name every member of FqxThreadAttrib, so adding one stops this from
    // compiling until Save is looked at. Load has to be changed along with it, as the values are
    // told apart by their order alone.
    const auto& [display, thread, hole, feature, version] = data_;
    writer.Real(display.size1);
    writer.Real(display.size2);
    writer.Number(display.style);
    for (const ZuGePoint3d& point : {display.start, display.end, display.additional})
      for (const double value : {point.x, point.y, point.z}) writer.Real(value);
    writer.Number(display.starts_at_edge);
    writer.Number(display.ends_at_edge);
    writer.Number(display.flags);
    writer.Text(thread.designation);
    writer.Real(thread.size1);
    writer.Real(thread.size2);
    writer.Number(hole.tapped);
    writer.Real(hole.depth);
    writer.Number(feature);
    writer.Number(version);
  }

  static ObxAttributePtr Load(ObxReader& reader) {
    const auto point = [&] {
      // Declarators are evaluated one after the other, and the call below holds a single read, so
      // x, y and z come in the order written.
      const double x = reader.Real(), y = reader.Real();
      return ZuGePoint3d(x, y, reader.Real());
    };
    const double size1 = reader.Real(), size2 = reader.Real();
    const uint32_t style = reader.Number32();
    const ZuGePoint3d start = point(), end = point(), additional = point();
    const bool starts = reader.Number() != 0, ends = reader.Number() != 0;
    FqxThreadAttrib data{ThreadDisplayInfo(size1, size2, style, start, end, starts, ends)};
    // The constructor takes neither the third point nor the flags. They are set directly, as
    // SetAdditionalRootPoint would turn its flag on even for a thread saved without it.
    data.display.additional = additional;
    data.display.flags = reader.Number32();
    data.thread.designation = reader.Text();
    data.thread.size1 = reader.Real();
    data.thread.size2 = reader.Real();
    data.hole.tapped = reader.Number() != 0;
    data.hole.depth = reader.Real();
    data.feature = reader.Number32();
    data.version = reader.Number32();
    return std::make_shared<ThreadAttribute>(std::move(data));
  }

 private:
  FqxThreadAttrib data_;
};

const ObxAttributeClass kThreadClass(ThreadAttribute::kClassName, ThreadAttribute::Load);

}  // namespace

namespace FqxThreadUtil {

void AttachThreadAttrib(const ObxFACE& face, const ThreadDisplayInfo& display,
                        const FqxThreadInfo& thread, const FqxFeatureIdentifier& feature,
                        const FqxTappedHoleInfo& hole) {
  obx::set_attrib(face, std::make_shared<ThreadAttribute>(
                            FqxThreadAttrib{display, thread, hole, feature.GetNodeId(), 0}));
}

std::optional<FqxThreadAttrib> GetThreadAttrib(const ObxFACE& face) {
  const auto found = obx::find_attrib<ThreadAttribute>(face, ThreadAttribute::kClassName);
  return found ? std::optional(found->Data()) : std::nullopt;
}

void SetVersionNumber(const ObxFACE& face, const FqxFeatureIdentifier& feature, uint32_t version) {
  auto data = GetThreadAttrib(face);
  // A face whose thread belongs to another feature, or that has no thread, is left untouched.
  if (!data || data->feature != feature.GetNodeId()) return;
  data->version = version;
  obx::set_attrib(face, std::make_shared<ThreadAttribute>(std::move(*data)));
}

bool ConvertWyxString16ToDouble(const std::wstring& text, bool inch, double& value) {
  // Set before any check, so a caller that gets false finds 0 here and not an old value.
  value = 0;
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  const double number = std::wcstod(text.c_str(), &end);
  while (end && *end == L' ') ++end;
  // Spaces after the number are allowed, but other text is not: "10 mm" stops at the m and gives
  // false.
  if (end == text.c_str() || (end && *end != L'\0')) return false;
  // "0.5" in inches gives 1.27, and "10" in millimetres gives 1.
  value = number * (inch ? kCentimetresPerInch : kCentimetresPerMillimetre);
  return true;
}

}  // namespace FqxThreadUtil
