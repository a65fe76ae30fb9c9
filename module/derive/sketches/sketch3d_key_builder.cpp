/*
 * Makes a derived 3-D sketch once and then brings its geometry up to date through a
 * QoxSketch3dCopy that lives for a single run. Build and update both set the target node before
 * they hand over to the base class's own step.
 */
#include "module/derive/sketches/sketch3d_key_builder.h"

#include "module/derive/sketches/sketch3d_copy.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/sketch3d.h"

TVQO_DEFINE(QoxSketch3dKeyBuilder, "{85A55E9A-43E9-4BAC-926C-AF99C23EFB39}");

bool QoxSketch3dKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                        const ZmoRef<QoxFragment>& fragment) {
  const auto sketch = Zmo::New<QoxSketch3d>(fragment, fragment);
  sketch->SetFlag(QoxSketchFlag::kDerived);
  SetTrgNode(sketch);
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxSketch3dKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                         bool& built) {
  const auto source = ZmoCast<QoxSketch3d>(node);
  const auto target = ZmoCast<QoxSketch3d>(GetTrgNode());
  if (!source || !target) return false;
  // A node that was just built skips this test, since OnBuildNode() makes the sketch without
  // geometry and the copy below has to fill it.
  if (!built && IsUpToDate(*source.Peek())) return true;
  SetTrgNode(target);
  QoxSketch3dCopy(*this, source, target, GetDerTransform().matrix * GetTransform()).Run();
  NoteUpToDate(*source.Peek());
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxSketch3dKeyBuilder::OnMakeIndependent(bool force) {
  return ReleaseSketch(ZmoCast<QoxSketch3d>(GetTrgNode()), force);
}
