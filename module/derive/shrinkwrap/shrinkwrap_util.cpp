#include "module/derive/shrinkwrap/shrinkwrap_util.h"

#include <algorithm>

#include "module/derive/documents/assembly/da_root_node.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/occurrence_face_id.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/naming/matching.h"
#include "platform/services/design_view_util.h"

namespace {

constexpr int kAllDecimals = 14;

bool g_in_preview_compute = false;

// "12.500 mm" becomes "12.5 mm".
std::wstring TrimZeros(std::wstring text) {
  const size_t space = text.rfind(L' ');
  if (space == std::wstring::npos) return text;
  const size_t separator = text.find_last_of(L".,", space);
  if (separator == std::wstring::npos) return text;
  const size_t last_digit = text.find_last_not_of(L'0', space - 1);
  const size_t end = last_digit == separator ? separator : last_digit + 1;
  return text.erase(end, space - end);
}

}  // namespace

TvxShrinkwrapPreviewComputeStackObject::TvxShrinkwrapPreviewComputeStackObject() {
  g_in_preview_compute = true;
}

TvxShrinkwrapPreviewComputeStackObject::~TvxShrinkwrapPreviewComputeStackObject() {
  g_in_preview_compute = false;
}

namespace TvxShrinkwrapUtil {

bool IsInPreviewCompute() { return g_in_preview_compute; }

std::wstring Convert2String(double value, const ZmoRef<QoxFragment>& fragment,
                            const QoxUnitComplex& unit, Digits digits) {
  const QoxUnitSystem system = QoxUnitManager::UnitsOf(fragment);
  return digits == kTrimmed ? TrimZeros(QoxUnitUtil::Format(value, unit, system, kAllDecimals))
                            : QoxUnitUtil::Format(value, unit, system, system.length_precision);
}

double Convert2Double(const std::wstring& text, const ZmoRef<QoxFragment>& fragment,
                      const QoxUnitComplex& unit) {
  const QoxEvaluation length = QoxUnitUtil::Evaluate(text, fragment, unit);
  return length ? length.value : 1.0;
}

double GetDoubleWithPrecision(double value, const ZmoRef<QoxFragment>& fragment,
                              const QoxUnitComplex& unit) {
  return Convert2Double(Convert2String(value, fragment, unit, kDocumentPrecision), fragment, unit);
}

bool IsHoleLoop(const ObxLOOP& loop) {
  const std::vector<ObxEDGE> edges = obx::get_all_edges(loop);
  const ObxFACE face = obx::get_face(loop);
  if (!face || !std::ranges::all_of(edges, obx::is_CircularEdge)) return false;
  const ZuGeVector3d normal = obx::face_normal(face, ZuGePoint3d::kOrigin);
  const auto is_bore = [&](const ObxFACE& wall) {
    return obx::is_CylindricalFace(wall) &&
           obx::get_face_axis(wall)->direction.isParallelTo(normal);
  };
  return std::ranges::any_of(edges, [&](const ObxEDGE& edge) {
    return std::ranges::any_of(obx::get_ordered_faces_on_edge(edge), is_bore);
  });
}

double GetLoopPerimeter(const ObxLOOP& loop) {
  double perimeter = 0;
  for (const ObxEDGE& edge : obx::get_all_edges(loop)) perimeter += obx::edge_length(edge);
  return perimeter;
}

uint32_t GetPassivatedId(const ObxENTITY& entity) { return entity ? entity.Id() : kNoPassivatedId; }

void GetPassiveIDs(const std::vector<ObxFACE>& faces, const ObxBODY& body,
                   std::vector<uint32_t>& ids) {
  if (!body) return;
  ids.clear();
  for (const ObxFACE& face : faces)
    if (obx::get_body(face) == body) ids.push_back(GetPassivatedId(face));
}

ObxENTITY Activate(const ObxBODY& body, uint32_t id) { return obx::find_entity(body, id); }

bool GetCandidateFacesByNMMatch(const ZmoRef<QoxBoundedFaceId>& id, const ObxBODY& body,
                                std::vector<ObxFACE>& faces) {
  if (!id || !body) return false;
  faces = FqxMatchingManager({body}).MatchFaceName(id.Peek()->GetName());
  return !faces.empty();
}

ZmoRef<QoxBody> GetLeafBody(const ZmoRef<QoxComponent>& component, const QoxOccurrencePath& path,
                            const ObxENTITY& entity) {
  const auto part =
      ZmoCast<QoxPart>(path.empty() ? component : QoxOccurrence(component, path).GetComponent());
  return part ? part.Peek()->GetBody(entity) : nullptr;
}

ZmoRef<QoxBody> GetDirectBody(const ZmoRef<QoxAssembly>& assembly, const QoxOccurrencePath& path,
                              const ObxENTITY& entity) {
  const QoxOccurrence occurrence(assembly, path);
  if (path.empty() || !occurrence.IsValid()) return {};
  return QoxOccurrenceUtil::GetPath(occurrence.GetPassivePath(), assembly) == path
             ? GetLeafBody(assembly, path, entity)
             : nullptr;
}

bool IsEntityVisible(const TvxRootDABaseNode* root, const ZmoRef<QoxBody>& body,
                     const QoxPassiveOccPath& path) {
  const SvxDesignViewUtil* views = SvxAssemblyDesignViewUtil::Get();
  return root && body && views && root->GetSrcRoot() &&
         views->IsVisible(root->GetSrcRoot(), path, body, root->GetDVName());
}

}  // namespace TvxShrinkwrapUtil
