/*
 * Holds the compute call-back and names the faces of a split in two halves. Split_Preprocess marks
 * the tool bodies and sets up a tag manager; once the split is made, Split_Postprocess has that
 * manager name the pieces, then removes the marks and empties the state. What passes between the
 * halves lives in g_split, so the calls belong in pairs and in that order.
 */
#include "module/features/freeform/freeform_util.h"

#include <memory>

#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/naming/gen_tag.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"

namespace QoxVelormFreeformUtil {
namespace {

// The module's state between the two halves of a split.
struct SplitState {
  ZmoRef<QoxFeature> feature;
  std::unique_ptr<FqxTagMgrVelormSplit> tags;
  std::vector<FqxName> names;
};

ComputeCallback g_callback = nullptr;
SplitState g_split;

// A tool of one flat face carries the frame of its plane, from which the cut faces take their
// orientation and position.
void MarkTool(const ObxBODY& tool, const FqxFeatureIdentifier& feature, uint32_t node_id) {
  const std::vector<ObxFACE> faces = obx::get_all_faces(tool);
  // Other tools stay unmarked and raise no error: a box with six faces returns here.
  if (faces.size() != 1 || !obx::is_PlanarFace(faces.front())) return;
  const auto plane = obx::get_plane(faces.front());
  if (!plane) return;
  FqxGenTag tag;
  // The tag comes from the node id of the feature, so all tools marked in one call carry the same
  // tag.
  tag.SetPrimitiveFaceTag(node_id);
  FqxNameUtil::MakeGenTagAttrib(faces.front(), feature, tag);
  FqxSplitNameUtil::SetFeatureOrientCurve(tool, plane->pointOnPlane(), plane->xAxis());
  FqxSplitNameUtil::SetProfilePositionCurve(faces.front(), plane->pointOnPlane(), plane->yAxis());
  FqxSplitNameUtil::AddToolBodyAttrib(tool);
}

ObxBODY SplitBodyOf(const std::vector<ObxENTITY>& first, const std::vector<ObxENTITY>& second,
                    const std::vector<ObxENTITY>& third) {
  for (const auto* list : {&second, &first, &third})
    if (!list->empty()) return obx::get_owner_entity(list->front());
  // With three empty lists there is no body, and the caller skips the removal of the marks.
  return {};
}

}  // namespace

void SetComputeCallbackFunction(ComputeCallback callback) { g_callback = callback; }

ComputeCallback GetComputeCallbackFunction() { return g_callback; }

bool Split_Preprocess(const ZmoRef<QoxFeature>& feature, std::vector<ObxBODY>& tools,
                      std::vector<ObxFACE>&, std::vector<ObxEDGE>&, std::vector<ObxVERTEX>&,
                      QoxSplitToolKind) {
  if (!feature) return false;
  g_split.feature = feature;
  const FqxFeatureIdentifier identifier = feature->GetIdentifier();
  for (const ObxBODY& tool : tools)
    if (tool) MarkTool(tool, identifier, feature->GetNodeId());
  // The manager keeps a pointer to g_split.names, so that vector must stay in place while the
  // manager lives; Split_Postprocess drops the manager before it clears the names.
  if (!g_split.tags)
    g_split.tags = std::make_unique<FqxTagMgrVelormSplit>(
        identifier, &g_split.names,
        QoxFeatureUtil::TagOptionsOf(feature, kSplitTaggingKey, kLatestSplitScheme,
                                     ObxTaggingScope::kFaces));
  return true;
}

bool Split_Postprocess(const std::vector<ObxENTITY>& first, const std::vector<ObxENTITY>& second,
                       const std::vector<ObxENTITY>& third) {
  // Runs before the marks are stripped, because the cut faces take their names from them.
  if (g_split.tags) g_split.tags->ProcessEntities(first, second, third);
  g_split.tags.reset();
  if (const ObxBODY body = SplitBodyOf(first, second, third)) {
    FqxSplitNameUtil::StripToolBodyAttrib(body);
    FqxSplitNameUtil::StripSplitTopAttrib(body);
    if (g_split.feature) FqxNameUtil::StripMatchedAttrib(body, g_split.feature->GetIdentifier());
  }
  g_split.names.clear();
  // From here on CurrentSplitFeature gives null again.
  g_split.feature = nullptr;
  return true;
}

ZmoRef<QoxFeature> CurrentSplitFeature() { return g_split.feature; }

}  // namespace QoxVelormFreeformUtil
