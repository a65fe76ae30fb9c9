/*
 * Links an assembly's sketch to the planar sketch it holds. Updates pass the planar sketch to the
 * base builder, while key matching goes by the assembly sketch around it.
 */
#include "module/derive/sketches/assembly_sketch_key_builder.h"

#include "module/derive/tree/derived_sketch_util.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/model/sketches/planar_sketch.h"

TVQO_DEFINE(QoxAssySketchKeyBuilder, "{A85CA24A-4D28-4C1B-A38B-D03AF1E6113E}");

bool QoxAssySketchKeyBuilder::IsEqualTo(const HlxDerivedSrcKey* key) const {
  if (QoxSketch2dKeyBuilder::IsEqualTo(key)) return true;
  const auto* sketch_key = dynamic_cast<const TvxAssySketchSrcKey*>(key);
  const auto copier = GetCopier();
  if (!sketch_key || !copier) return false;
  // The copier's lookup gives the planar sketch, so the match climbs to the assembly sketch that
  // holds it and compares that node id with the key's.
  const auto holder =
      QoxAssemblySketch::Of(ZmoCast<QoxPlanarSketch>(copier.Peek()->FindSourceWithoutId(this)));
  return holder && holder.Peek()->GetNodeId() == sketch_key->GetNodeId();
}

bool QoxAssySketchKeyBuilder::OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const {
  if (QoxDerivedKeyBuilder::OnSyncCheckDestroy(key, unwanted)) return true;
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(key);
  const auto source = object ? object->GetSrcNode() : nullptr;
  // Past the base check, true takes a source, an existing target and a source that is no assembly
  // sketch.
  return source && HasTargetObj() && !ZmoIs<QoxAssemblySketch>(source);
}

bool QoxAssySketchKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                           bool& built) {
  return QoxSketch2dKeyBuilder::OnUpdateNode(context, QoxDerivedUtil::GetPlanarSketch(node), built);
}

bool TvxAssySketchSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                   const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // Replaces whatever builder was passed in, so the base call below works on this kind.
  key_builder = Zmo::New<QoxAssySketchKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}
