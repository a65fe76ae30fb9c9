// A derived part of the earlier architecture gets the tree of today as it loads: the objects it
// had made keep their nodes, and it follows its source as a fresh derive of that source does.
#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derive_attributes.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/derived_sketch_info.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/sketches/block_def_keys.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "module/derive/sketches/sketch2d_key_builder.h"
#include "module/derive/sketches/sketch3d_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/feature_revisions.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/compute/engine.h"
#include "platform/model/documents/component_template.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/transform.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/comp_interface_service.h"
#include "platform/storage/loading.h"
#include "tests/support/old_records.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

ZmoRef<QoxReal> Length(const TestPart& part, const std::wstring& name, const std::wstring& text) {
  ZmoRef<QoxReal> real;
  EXPECT_TRUE(
      QoxUnitUtil::CreateRealAndEqn(text, part.Fragment(), kQoxDistance, name, real).Succeeded());
  return real;
}

// A source with a body, a work plane and a parameter, and a target that derives all three.
struct Derives {
  Derives() {
    plane = QoxSketchUtil::NewWorkPlane(source.Fragment(), {{3, 0, 0}, ZuGeVector3d::kXAxis});
    path = QoxSketchUtil::NewSketch3d(source.Fragment());
    QoxSketchUtil::AddLines(path, {{0, 0, 0}, {1, 2, 3}, {4, 0, 1}});
    EXPECT_TRUE(source.Recompute().Succeeded());
  }

  TestDerive Derive(TestPart& target, const TestDerive::Choose& also = {}) {
    TestDerive derive(target, source, [&](auto& root) {
      Include(root, width);
      Include(root, depth);
      Include(root, plane);
      Include(root, path);
      if (also) also(root);
    });
    EXPECT_TRUE(solids::Ok(target.Recompute()));
    return derive;
  }

  TestPart source{"Block.qzk"};
  TestPart target{"Old.qzk", source.Folder()};
  ZmoRef<QoxBody> block = source.Box({0, 0, 0}, {1, 2, 3});
  ZmoRef<QoxPlane> plane;
  ZmoRef<QoxSketch3d> path;
  ZmoRef<QoxReal> width = Length(source, L"width", L"4");
  ZmoRef<QoxReal> depth = Length(source, L"depth", L"5");
};

struct OldDerive {
  ZmoRef<QoxFeature> body_feature;
  ZmoRef<QoxBody> cached_body;
  ZmoRef<QoxPlane> plane;
  ZmoRef<QoxReal> width, depth;
  ZmoRef<QoxSketch3d> path;
  QoxNodeIdMap path_geometry;
  std::map<uint32_t, ZmoRef<QoxDerivedSketchInfo>> sketch_infos;
  QoxNodeIdMap sketch_geometry;
  QoxNodeIdMap block_constraints;
  // Per source Kuplet, the derived one and the source's version that it was copied at.
  std::map<WyxGUID, std::pair<WyxGUID, uint32_t>> kuplets;
  uint32_t block_id = 0, plane_id = 0, width_id = 0, depth_id = 0, path_id = 0;
  // One more entry of the map of objects, when set.
  ZmoRef<QoxNode> stray;
  uint32_t stray_id = 0;
};

// The copiers of revisions 14 to 17 kept, instead of key builders, maps by source node id; 15
// added one more map.
void LayMaps(uint16_t revision, const OldDerive& old, ZmoStream& out) {
  OldRecord record(out);
  record.Bool(true);  // each body stays apart
  record.MapHead(old.stray ? 4 : 3).U32(old.plane_id).Ref(old.plane);
  record.U32(old.width_id).Ref(old.width).U32(old.depth_id).Ref(old.depth);
  if (old.stray) record.U32(old.stray_id).Ref(old.stray);
  record.MapHead(static_cast<uint32_t>(old.sketch_infos.size()));
  for (const auto& [id, info] : old.sketch_infos) record.U32(id).Ref(info);
  record.MapHead(static_cast<uint32_t>(old.sketch_geometry.size()));
  for (const auto& [id, geometry] : old.sketch_geometry) record.U32(id).Ref(geometry);
  record.MapHead(1).U32(old.path_id).Ref(old.path);
  record.MapHead(static_cast<uint32_t>(old.path_geometry.size()));
  for (const auto& [id, geometry] : old.path_geometry) record.U32(id).Ref(geometry);
  record.I32(static_cast<int32_t>(old.kuplets.size()));
  for (const auto& [source, target] : old.kuplets)
    record.Guid(source).Guid(target.first).U32(target.second);
  record.Ref(ZmoRef<>());                    // no family row
  record.MapHead(0).Bool(false).MapHead(0);  // maintained ids, two unused
  record.MapHead(0).Ref(ZmoRef<>());         // punches and their wires
  record.MapHead(static_cast<uint32_t>(old.block_constraints.size()));
  for (const auto& [id, constraint] : old.block_constraints) record.U32(id).Ref(constraint);
  if (old.cached_body)
    record.MapHead(1).U32(old.block_id).Ref(old.cached_body);
  else
    record.MapHead(0);        // a reduced-memory derive kept no copy of the body
  record.U16(0).U16(0x2101);  // joined, several solid bodies
  record.Bool(true);          // merge faces
  if (revision >= 15) record.MapHead(0);
}

constexpr uint32_t kUnknownCheckSum = 0xFFFFFFFF;

// Some releases put each body feature in a folder of its own under the derive.
enum class BodyFolders { kNone, kOld };

// What a derive of today made of the source's objects, as an older release would have kept it.
void NoteOldDerive(const Derives& derives, const TestDerive& derive,
                   const ZmoRef<QoxDerivedPartCopier>& copier, OldDerive& old) {
  old = OldDerive{.body_feature = derive.TargetOf<QoxFeature>(derives.block),
                  .plane = derive.TargetOf<QoxPlane>(derives.plane),
                  .width = derive.TargetOf<QoxReal>(derives.width),
                  .depth = derive.TargetOf<QoxReal>(derives.depth),
                  .path = derive.TargetOf<QoxSketch3d>(derives.path),
                  .block_id = derives.block->GetNodeId(),
                  .plane_id = derives.plane->GetNodeId(),
                  .width_id = derives.width->GetNodeId(),
                  .depth_id = derives.depth->GetNodeId(),
                  .path_id = derives.path->GetNodeId()};
  ASSERT_TRUE(old.body_feature && old.plane && old.width && old.depth && old.path);
  old.path_geometry =
      ZmoCast<QoxSketch3dKeyBuilder>(copier->FindSrcKeyOf(old.path))->GetSketchGeom();
}

// The same, with the body that the derive's body feature keeps as its cached one.
void NoteOldDeriveWithItsBody(const Derives& derives, const TestDerive& derive,
                              const ZmoRef<QoxDerivedPartCopier>& copier, OldDerive& old) {
  ASSERT_NO_FATAL_FAILURE(NoteOldDerive(derives, derive, copier, old));
  old.cached_body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
}

// Saves the target as the earlier architecture left it, with no entity tree and the copier's maps
// at the revision given, beside its source, and closes it.
void SaveAsOld(Derives& derives, QoxDerivedPartCopier& copier, const OldDerive& old,
               uint16_t revision = 17) {
  Zmo::Destroy(copier.GetRootEnt());
  derives.source.Save();
  derives.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
      revision, [&](QoxDerivedPartCopier&, ZmoStream& out) { LayMaps(revision, old, out); }));
  derives.target.Close();
}

// What a derive's browser shows, in order: each feature by its type, each other node by its class.
std::vector<std::wstring> BrowserOf(const ZmoRef<QoxDerivedCollector>& derive) {
  std::vector<std::wstring> shown;
  const auto* browser = QoxBrowserInfoAttribute::Of(derive);
  if (!browser) return shown;
  for (const auto& child : browser->GetChildren()) {
    if (QoxBrowserUtil::IsHidden(child)) continue;
    const auto feature = ZmoCast<QoxFeature>(child);
    shown.push_back(feature ? feature->GetTemplateGUID().ToString() : child->GetMeta()->GetName());
  }
  return shown;
}

// The parameters that a derive made, by name, with their values.
std::map<std::wstring, double> ParametersOf(const ZmoRef<QoxDerivedCollector>& derive) {
  std::map<std::wstring, double> values;
  if (const auto part = ZmoCast<QoxDerivedPart>(derive))
    for (const auto& parameter : part->GetParameters())
      values[parameter->GetName()] = parameter->GetValue();
  return values;
}

// The source nodes that each folder of a derive's tree has derived.
std::map<FolderType, std::set<uint32_t>> TreeOf(const ZmoRef<QoxDerivedCopier>& copier) {
  std::map<FolderType, std::set<uint32_t>> tree;
  const auto part_copier = ZmoCast<QoxDerivedPartCopier>(copier);
  for (const FolderType type :
       {FolderType::kSolidBodies, FolderType::kWorkGeometry, FolderType::kSketches,
        FolderType::k3dSketches, FolderType::kParameters}) {
    const auto folder = part_copier ? part_copier->FindFolderKey(type) : nullptr;
    if (!folder) continue;
    for (const auto& key : folder->GetLeafKeys())
      if (key->GetTrgNode()) tree[type].insert(key->GetSrcNodeId());
  }
  return tree;
}

// What the derive made of a sketch or a block definition, as the record of the sketch, its geometry
// among that of all sketches and a block's constraints among those of all blocks.
void NoteOldSketch(const ZmoRef<QoxDerivedPartCopier>& copier, const ZmoRef<QoxNode>& source,
                   const ZmoRef<QoxNode>& derived, OldDerive& old) {
  const auto key = ZmoCast<QoxSketch2dKeyBuilder>(copier->FindSrcKeyOf(derived));
  ASSERT_TRUE(key);
  old.sketch_infos[source->GetNodeId()] = Zmo::New<QoxDerivedSketchInfo>(
      copier, derived, static_cast<int32_t>(key->GetDerivedSketchType()), key->GetSrcCheckSum());
  for (const auto& [id, geometry] : key->GetSketchGeom()) old.sketch_geometry[id] = geometry;
  if (const auto definition = ZmoCast<QoxSketchBlockDefKeyBuilder>(key))
    for (const auto& [id, constraint] : definition->GetConstraints())
      old.block_constraints[id] = constraint;
}

void RebuildAndFollow(uint16_t revision, BodyFolders folders) {
  Derives derives;
  const auto sketch =
      QoxSketchUtil::NewSketch(derives.source.Fragment(), {{0, 0, 5}, ZuGeVector3d::kZAxis});
  QoxSketchUtil::AddLines(sketch, {{0, 0}, {3, 1}, {2, 4}});
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  TestDerive derive = derives.Derive(derives.target);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  OldDerive old;
  ASSERT_NO_FATAL_FAILURE(NoteOldDerive(derives, derive, copier, old));
  const auto derived_sketch = derive.TargetOf<QoxPlanarSketch>(sketch);
  ASSERT_TRUE(derived_sketch);
  ASSERT_NO_FATAL_FAILURE(NoteOldSketch(copier, sketch, derived_sketch, old));
  const QoxNodeIdMap sketch_geometry = old.sketch_geometry;
  ASSERT_EQ(sketch_geometry.size(), 5u) << "three points and two lines";
  const uint32_t sketch_id = derived_sketch->GetNodeId();
  ASSERT_EQ(old.path_geometry.size(), 5u) << "three points and two lines";
  // That release noted the source's checksum on the sketch; this one says that it is unknown.
  Zmo::New<QoxSketch3dSourceCheckSumAttribute>(old.path, old.path, kUnknownCheckSum);
  old.cached_body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  const std::vector<uint32_t> ids{old.body_feature->GetNodeId(), old.plane->GetNodeId(),
                                  old.width->GetNodeId()};
  // The depth was derived only because another derived object needed it.
  Zmo::New<QoxDeriveHelperAttribute>(old.depth, old.depth);
  const std::wstring label = old.body_feature->GetBrowserLabel();
  ZmoRef<QoxDerivedBodyCollector> folder;
  if (folders == BodyFolders::kOld) {
    folder = derives.target.New<QoxDerivedBodyCollector>();
    derive.Collector()->AddChild(folder);
    folder->AddChild(old.body_feature);
  }
  // A body that release deleted stayed behind among those that the tagging feature tags.
  const auto tagging =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies))
          ->GetTaggingKey()
          ->GetTaggingStateCollector();
  ASSERT_TRUE(tagging && tagging->StateSet());
  const auto lost = derives.target.New<QoxBody>();
  derive.Collector()->AddChild(lost);
  tagging->Add(lost);
  tagging->StateSet()->Add(lost);
  Zmo::Destroy(lost);
  ASSERT_TRUE(tagging->HasDeletedStates());
  SaveAsOld(derives, *copier, old, revision);

  const uint64_t computes = QoxComputeEngine::FeatureComputeCount();
  derives.target.Document();
  EXPECT_EQ(QoxComputeEngine::FeatureComputeCount(), computes) << "the load computes nothing";
  ASSERT_TRUE(old.body_feature && old.plane && old.width);
  EXPECT_EQ((std::vector<uint32_t>{old.body_feature->GetNodeId(), old.plane->GetNodeId(),
                                   old.width->GetNodeId()}),
            ids);
  // The body feature stands under the derive itself, with its label, and the folder is gone.
  EXPECT_FALSE(folder);
  EXPECT_TRUE(derives.target.Fragment()->GetNodesOf<QoxDerivedBodyCollector>().empty());
  EXPECT_EQ(QoxBrowserCollector::CollectorOf(old.body_feature), derive.Collector());
  EXPECT_EQ(old.body_feature->GetBrowserLabel(), label);
  ASSERT_TRUE(tagging && tagging->StateSet());
  EXPECT_FALSE(tagging->HasDeletedStates());
  EXPECT_THAT(tagging->StateSet()->GetMembers(), testing::Not(testing::Contains(nullptr)));
  EXPECT_FALSE(derive.Collector()->HasDeletedChildren());
  ASSERT_TRUE(copier->GetPrimaryKey());
  for (const ZmoRef<QoxNode>& target : {ZmoRef<QoxNode>(old.body_feature),
                                        ZmoRef<QoxNode>(old.plane), ZmoRef<QoxNode>(old.width)}) {
    const auto key = copier->FindSrcKeyOf(target);
    ASSERT_TRUE(key) << target->GetNodeId();
    EXPECT_EQ(key->GetTrgNode(), target);
  }
  const auto depth_key = copier->FindSrcKeyOf(old.depth);
  const auto plane_key = copier->FindSrcKeyOf(old.plane);
  ASSERT_TRUE(depth_key && plane_key);
  EXPECT_TRUE(depth_key->IsDerivedByDep());
  EXPECT_FALSE(old.depth->FindAttribute<QoxDeriveHelperAttribute>());
  EXPECT_FALSE(plane_key->IsDerivedByDep());
  const auto path_key = ZmoCast<QoxSketch3dKeyBuilder>(copier->FindSrcKeyOf(old.path));
  ASSERT_TRUE(path_key);
  EXPECT_EQ(path_key->GetTrgNode(), old.path);
  EXPECT_EQ(path_key->GetSrcCheckSum(), kUnknownCheckSum);
  EXPECT_EQ(path_key->GetSketchGeom(), old.path_geometry);
  ASSERT_TRUE(derived_sketch);
  EXPECT_EQ(derived_sketch->GetNodeId(), sketch_id);
  const auto sketch_key = ZmoCast<QoxSketch2dKeyBuilder>(copier->FindSrcKeyOf(derived_sketch));
  ASSERT_TRUE(sketch_key);
  EXPECT_EQ(sketch_key->GetTrgNode(), ZmoRef<QoxNode>(derived_sketch));
  EXPECT_EQ(sketch_key->GetSketchGeom(), sketch_geometry);

  // The source grows; the rebuilt derive and a fresh one follow it alike.
  derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
  derives.width->EditValue(6);
  QoxSketchUtil::AddLines(sketch, {{5, 5}, {6, 1}});
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  TestPart fresh_target("Fresh.qzk", derives.source.Folder());
  const TestDerive fresh = derives.Derive(fresh_target);
  const auto fresh_sketch = fresh.TargetOf<QoxPlanarSketch>(sketch);
  ASSERT_TRUE(fresh_sketch);
  EXPECT_EQ(derived_sketch->GetGeometries().size(), fresh_sketch->GetGeometries().size());
  EXPECT_EQ(derived_sketch->GetGeometries().size(), sketch->GetGeometries().size());
  EXPECT_TRUE(HasFigures(derives.target.Part()->GetStoredSolidBody(), {12, 6}));
  EXPECT_TRUE(HasFigures(fresh_target.Part()->GetStoredSolidBody(), {12, 6}));
  const auto fresh_width = fresh.TargetOf<QoxReal>(derives.width);
  ASSERT_TRUE(fresh_width);
  EXPECT_EQ(old.width->GetValue(), fresh_width->GetValue());
  const auto fresh_path = fresh.TargetOf<QoxSketch3d>(derives.path);
  ASSERT_TRUE(fresh_path);
  EXPECT_EQ(old.path->GetGeometries().size(), fresh_path->GetGeometries().size());
  EXPECT_EQ(derives.target.Fragment()->GetNodesOf<QoxFeature>().size(),
            fresh_target.Fragment()->GetNodesOf<QoxFeature>().size());
  EXPECT_EQ(BrowserOf(derive.Collector()), BrowserOf(fresh.Collector()));
  auto fresh_parameters = ParametersOf(fresh.Collector());
  fresh_parameters.erase(derives.depth->GetName());
  EXPECT_EQ(ParametersOf(derive.Collector()), fresh_parameters);
  // The depth, derived for a need that the source no longer has, goes with the update.
  auto fresh_tree = TreeOf(fresh.Copier());
  fresh_tree[FolderType::kParameters].erase(derives.depth->GetNodeId());
  EXPECT_EQ(TreeOf(copier), fresh_tree);
  EXPECT_FALSE(old.depth);
  EXPECT_EQ(old.body_feature->GetNodeId(), ids[0]);

  // Saved again, it is a derive of today: nothing is left for a migrator.
  size_t packets = 0;
  const ZmoLoadHook look(ZmoLoadPhase::kFeatureUpgrade, [&](ZmoSegment& segment) {
    for (const ZmoRef<>& object : segment.Objects())
      if (ZmoIs<QoxDerivedPartCopier>(object) && QoxDPRearchPacket::get(object, false)) ++packets;
    return WyxResult();
  });
  derives.target.SaveAndReload();
  EXPECT_EQ(packets, 0u);
  EXPECT_TRUE(copier->GetPrimaryKey());
  EXPECT_TRUE(IsStableSolid(derives.target,
                            old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody),
                            {12, 6}));
}

// Up to revision 13 a copier kept its one body beside its maps, which revisions up to 3 keyed by
// source node and revision 11 by node id, with the nodes to compute again. In the body's mode its
// body initializer added the body to the part's solid, in the feature records of the release before
// several bodies; in working-body mode it made the work surface of the body itself.
enum class OneBody { kSolid, kWorkSurface };

void RebuildOneBody(uint16_t revision, OneBody mode) {
  const bool surface = mode == OneBody::kWorkSurface;
  Derives derives;
  // The single-body layouts kept no 3-D sketches.
  const auto choose = [&](TvxRootDPNode& root) {
    Include(root, derives.width);
    Include(root, derives.plane);
    Exclude(root, derives.path);
    root.SetWorkingBodyMode(surface);
  };
  TestDerive derive(derives.target, derives.source, choose);
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  const auto folder =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies));
  ASSERT_TRUE(folder);
  ZmoRef<QoxFeature> initializer = folder->GetTaggingFeature();
  ZmoRef<QoxFeature> body_feature = derive.TargetOf<QoxFeature>(derives.block);
  const auto plane = derive.TargetOf<QoxPlane>(derives.plane);
  const auto width = derive.TargetOf<QoxReal>(derives.width);
  ASSERT_TRUE(initializer && body_feature && plane && width);
  const auto body = body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  const auto work_surface = body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
  const auto solid = derives.target.Part()->GetStoredSolidBody();
  const uint32_t plane_id = plane->GetNodeId(), width_id = width->GetNodeId();
  const uint32_t plane_source_id = derives.plane->GetNodeId();
  const uint32_t width_source_id = derives.width->GetNodeId();
  constexpr uint16_t kRevisionWithIdMaps = 4;
  if (surface) {
    // The work-surface feature was the initializer, and nothing tagged apart from it.
    QoxFeatureUtil::DeleteNodes({initializer});
    body_feature->DeleteAttribute(body_feature->FindAttribute<QoxSurfaceFeatureAttr>());
    initializer = std::exchange(body_feature, {});
  } else {
    initializer->ClearAllStates();
    initializer->SetState(QoxBodyInitializer::kBodies, body);
    QoxFeatureUtil::DeleteNodes({body_feature});
  }
  const uint32_t initializer_id = initializer->GetNodeId();
  Zmo::Destroy(copier->GetRootEnt());

  // The first layout linked the source through an instance of its component template.
  ZmoRef<QoxFeature> source_instance;
  if (revision == 0) {
    const auto of = Zmo::New<QoxComponentTemplate>(derives.target.Part(),
                                                   ZmoRef<QoxComponent>(derives.source.Part()));
    source_instance = derives.target.New<QoxFeature>(ZmoRef<QoxTemplate>(of));
    Zmo::Destroy(copier->GetCompDef());
  }
  const auto lay = [&](QoxDerivedPartCopier& old, ZmoStream& out) {
    OldRecord record(out);
    record.Ref(revision == 0 ? ZmoRef<>(source_instance) : ZmoRef<>(old.GetCompDef()));
    record.Ref(old.GetTransform()).Ref(body).Ref(old.GetDerivedCollector());
    record.Ref(old.GetDerivedTransform()).Bool(!surface);  // each body apart, or a working body
    if (revision >= kRevisionWithIdMaps) {
      record.MapHead(2).U32(plane_source_id).Ref(plane).U32(width_source_id).Ref(width);
      record.MapHead(0).MapHead(0).MapHead(0).MapHead(0);  // sketches and their geometry
      record.I32(0).Ref(ZmoRef<>());                       // no Kuplets, no family row
      // The nodes that the copier had to compute again.
      record.Refs({plane, width, initializer, old.GetDerivedCollector()});
      record.MapHead(0).Bool(false).MapHead(0);  // maintained ids, two unused
      record.MapHead(0).Ref(ZmoRef<>());         // punches and their wires
      return;
    }
    record.MapHead(2).Ref(derives.plane).Ref(plane).Ref(derives.width).Ref(width);
    record.MapHead(0).MapHead(0);                                     // 2-D sketches and geometry
    if (revision >= 3) record.MapHead(0).MapHead(0).Ref(ZmoRef<>());  // 3-D ones, family row
  };
  constexpr uint32_t kRevisionBeforeSeveralBodies =
      TvxFeatureRevision::kBodyInitializerOneState - 1;
  ZmoSaveOptions options = ZmoSaveOptions()
                               .LayRecord<QoxDerivedPartCopier>(revision, lay)
                               .LayRecord<QoxFeature>(0, [&](QoxFeature& feature, ZmoStream& out) {
                                 OldRecord(out).U32(!surface && ZmoRef(&feature) == initializer
                                                        ? kRevisionBeforeSeveralBodies
                                                        : feature.GetRevision());
                               });
  // The first release kept the derived part's copier, name and options with it too.
  if (revision == 0)
    options.LayRecord<QoxDerivedPart>(0, [](QoxDerivedPart& part, ZmoStream& out) {
      OldRecord(out)
          .Ref(part.GetDerivedCopier())
          .Bool(false)
          .Bool(false)
          .Text(part.GetLabel())
          .U32(0)
          .Bool(false)
          .Guid(WyxGUID::Create());
    });
  derives.source.Save();
  derives.target.Save(options);
  derives.target.Close();
  const uint64_t computes = QoxComputeEngine::FeatureComputeCount();
  derives.target.Document();
  EXPECT_EQ(QoxComputeEngine::FeatureComputeCount(), computes) << "the load computes nothing";

  ASSERT_TRUE(plane && width && initializer);
  // A definition of the source took the place of the instance, and the derive follows it.
  EXPECT_FALSE(source_instance);
  ASSERT_TRUE(copier->GetCompDef());
  EXPECT_EQ(copier->GetCompDef()->GetComponent(), ZmoRef<QoxComponent>(derives.source.Part()));
  EXPECT_FALSE(derive.Collector()->IsLinkBroken());
  EXPECT_EQ(plane->GetNodeId(), plane_id);
  EXPECT_EQ(width->GetNodeId(), width_id);
  EXPECT_EQ(initializer->GetNodeId(), initializer_id);
  ASSERT_TRUE(copier->GetPrimaryKey());
  for (const ZmoRef<QoxNode>& target : {ZmoRef<QoxNode>(plane), ZmoRef<QoxNode>(width)}) {
    const auto key = copier->FindSrcKeyOf(target);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetTrgNode(), target);
  }
  // The initializer only tags now, beside one feature that carries the body under the derive.
  EXPECT_EQ(initializer->GetTemplateGUID(), QoxBodyInitializer::g_guid);
  const auto rebuilt_folder =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies));
  ASSERT_TRUE(rebuilt_folder);
  EXPECT_EQ(rebuilt_folder->GetTaggingFeature(), initializer);
  const WyxGUID type = surface ? QoxWorkBodyInitializer::g_guid : QoxDerivedBodyCopier::g_guid;
  std::vector<ZmoRef<QoxFeature>> carriers;
  for (const auto& child : derive.Collector()->GetChildren())
    if (const auto feature = ZmoCast<QoxFeature>(child);
        feature && feature->GetTemplateGUID() == type)
      carriers.push_back(feature);
  ASSERT_EQ(carriers.size(), 1u);
  const ZmoRef<QoxFeature> feature = carriers.front();
  EXPECT_EQ(feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody), body);
  if (surface) {
    EXPECT_EQ(feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody), work_surface);
    EXPECT_FALSE(initializer->GetState(QoxDerivedBodyCopier::kTargetBody))
        << "no longer its result";
    const auto listed = initializer->GetState<QoxBodyStateSet>(QoxBodyInitializer::kBodies);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->GetBodies(), QoxBodies{work_surface});
    EXPECT_TRUE(initializer->IsSurfaceFeature());
    ASSERT_TRUE(feature->FindAttribute<QoxSurfaceFeatureAttr>());
    EXPECT_EQ(feature->FindAttribute<QoxSurfaceFeatureAttr>()->GetKind(), 1u);
  }
  EXPECT_EQ(QoxBrowserCollector::CollectorOf(feature), derive.Collector());

  // The source grows; the upgraded derive and a fresh one follow it alike.
  derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  TestPart fresh_target("Fresh.qzk", derives.source.Folder());
  TestDerive fresh(fresh_target, derives.source, choose);
  ASSERT_TRUE(solids::Ok(fresh_target.Recompute()));
  EXPECT_EQ(derives.target.Fragment()->GetNodesOf<QoxFeature>().size(),
            fresh_target.Fragment()->GetNodesOf<QoxFeature>().size());
  EXPECT_EQ(BrowserOf(derive.Collector()), BrowserOf(fresh.Collector()));
  EXPECT_EQ(TreeOf(copier), TreeOf(fresh.Copier()));
  EXPECT_EQ(ParametersOf(derive.Collector()), ParametersOf(fresh.Collector()));
  for (TestPart* part : {&derives.target, &fresh_target}) {
    if (!surface) {
      EXPECT_TRUE(HasFigures(part->Part()->GetStoredSolidBody(), {12, 6}));
      continue;
    }
    ASSERT_EQ(part->Part()->GetBodies().size(), 1u);
    EXPECT_NEAR(solids::Area(part->Part()->GetBodies().front()->GetModelerBody()), 32, 1e-6)
        << "a surface of 2 by 2 by 3";
  }
  // Saved again, it is a derive of today.
  // The work surface of a box is a closed shell, as a fresh derive makes it.
  EXPECT_TRUE(IsStableSolid(derives.target, surface ? work_surface : solid, {12, 6}));
}

TEST(DerivedPartRearchitecture, RebuildsTheSingleBodyLayoutByNodeIds) {
  for (const auto& [revision, mode] : {std::pair{uint16_t{3}, OneBody::kSolid},
                                       {uint16_t{3}, OneBody::kWorkSurface},
                                       {uint16_t{0}, OneBody::kSolid},
                                       {uint16_t{11}, OneBody::kSolid},
                                       {uint16_t{11}, OneBody::kWorkSurface}}) {
    SCOPED_TRACE(testing::Message()
                 << revision << (mode == OneBody::kSolid ? " solid" : " work surface"));
    RebuildOneBody(revision, mode);
  }
}

// The placement of an older derive, scaled and mirrored by its transform constraint, stays as it
// was: the body follows the source as a fresh derive placed alike does, and stays right side out.
TEST(DerivedPartRearchitecture, KeepsTheScaleAndMirrorOfItsTransformConstraint) {
  Derives derives;
  const auto place = [](TvxRootDPNode& root) {
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  };
  TestDerive derive = derives.Derive(derives.target, place);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  ASSERT_TRUE(copier->GetDerivedTransform());
  OldDerive old;
  ASSERT_NO_FATAL_FAILURE(NoteOldDeriveWithItsBody(derives, derive, copier, old));
  SaveAsOld(derives, *copier, old);
  derives.target.Document();

  ASSERT_TRUE(copier->GetDerivedTransform());
  EXPECT_DOUBLE_EQ(copier->GetDerivedTransform()->GetScale()->GetValue(), 2);
  EXPECT_EQ(copier->GetDerivedTransform()->GetMirrorPlane(), DerivedMirrorPlane::kYZ);
  derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  TestPart fresh_target("Fresh.qzk", derives.source.Folder());
  const TestDerive fresh = derives.Derive(fresh_target, place);
  const auto body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
  const auto fresh_body = fresh.TargetOf<QoxFeature>(derives.block)
                              ->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
  ASSERT_TRUE(body && fresh_body);
  constexpr double kVolume = 12 * 8;  // twice as long each way
  EXPECT_TRUE(HasFigures(fresh_body, {kVolume, 6}));
  EXPECT_NEAR(solids::Middle(body->GetModelerBody())
                  .distanceTo(solids::Middle(fresh_body->GetModelerBody())),
              0, 1e-9)
      << "placed alike";
  EXPECT_TRUE(IsStableSolid(derives.target, body, {kVolume, 6}));
}

// The earliest releases placed a source without a transform constraint: a mirror that the derived
// part's option word names, over the matrix of the copier's transform. The derive keeps that mirror
// and follows the source as a fresh derive mirrored alike does; none of those bits is read as an
// option of today.
TEST(DerivedPartRearchitecture, TakesTheMirrorOfALegacyPlacementFromTheOptionWord) {
  const struct {
    uint32_t legacy;
    DerivedMirrorPlane plane;
  } cases[] = {
      {0x10000, DerivedMirrorPlane::kXY},  {0x20000, DerivedMirrorPlane::kYZ},
      {0x40000, DerivedMirrorPlane::kZX},  {0x4000, DerivedMirrorPlane::kByMatrix},
      {0x8000, DerivedMirrorPlane::kNone}, {0x2000, DerivedMirrorPlane::kNone},
  };
  for (const auto& [legacy, plane] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << legacy);
    const bool by_plane =
        plane != DerivedMirrorPlane::kNone && plane != DerivedMirrorPlane::kByMatrix;
    const auto place = [&](TvxRootDPNode& root) {
      if (by_plane) root.SetMirrorPlane(plane);
    };
    Derives derives;
    TestDerive derive = derives.Derive(derives.target, place);
    const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
    OldDerive old;
    ASSERT_NO_FATAL_FAILURE(NoteOldDeriveWithItsBody(derives, derive, copier, old));
    // Those releases had no transform constraint: the copier's transform alone placed the source.
    const auto constraint = copier->GetDerivedTransform();
    ASSERT_TRUE(constraint);
    ASSERT_TRUE(copier->GetTransform());
    copier->SetDerivedTransform(nullptr);
    Zmo::Destroy(constraint);
    // What the transform said of its mirror is the option word's to decide.
    const bool mirrored = plane != DerivedMirrorPlane::kNone;
    copier->GetTransform()->SetMirror(!mirrored);
    const auto part = ZmoCast<QoxDerivedPart>(derive.Collector());
    part->SetFlagWord(part->GetFlagWord() | legacy);
    SaveAsOld(derives, *copier, old);
    derives.target.Document();

    ASSERT_TRUE(copier && copier->GetTransform() && copier->GetPrimaryKey());
    EXPECT_EQ(copier->GetTransform()->IsMirror(), mirrored);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->IsSyncSheetMetalStyles()) << "the word's bits named a placement";
    derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
    ASSERT_TRUE(derives.source.Recompute().Succeeded());
    ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
    const auto body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
    ASSERT_TRUE(body);
    if (plane != DerivedMirrorPlane::kByMatrix) {
      TestPart fresh_target("Fresh.qzk", derives.source.Folder());
      const TestDerive fresh = derives.Derive(fresh_target, place);
      const auto fresh_body = fresh.TargetOf<QoxFeature>(derives.block)
                                  ->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
      ASSERT_TRUE(fresh_body);
      EXPECT_NEAR(solids::Middle(body->GetModelerBody())
                      .distanceTo(solids::Middle(fresh_body->GetModelerBody())),
                  0, 1e-9)
          << "placed alike";
    }
    EXPECT_TRUE(IsStableSolid(derives.target, body, {12, 6}));
  }
}

// The scale of an older derive is read again in the units of its document, as a plain number: a
// number stays that number, and a scale that an equation gives keeps its equation and follows it.
TEST(DerivedPartRearchitecture, ReadsTheScaleOfAnOlderDeriveInTheUnitsOfItsDocument) {
  struct Case {
    const wchar_t* scale;
    double value;
    double value_after_edit;  // once the plate is 30 mm thick
  };
  for (const Case& scaled : {Case{L"1.5", 1.5, 1.5}, Case{L"plate / 10 mm", 2, 3}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(scaled.scale)));
    Derives derives;
    QoxUnitManager::LookupUnitManager(derives.target.Part())
        .SetCurrentUnitSystem({.length = QoxLengthUnit::kInch});
    const auto plate = Length(derives.target, L"plate", L"20 mm");
    ASSERT_TRUE(plate);
    TestDerive derive = derives.Derive(
        derives.target, [&](TvxRootDPNode& root) { root.SetScaleExpression(scaled.scale); });
    const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
    ASSERT_TRUE(copier->GetDerivedTransform());
    OldDerive old;
    ASSERT_NO_FATAL_FAILURE(NoteOldDeriveWithItsBody(derives, derive, copier, old));
    const std::wstring written = copier->GetDerivedTransform()->GetScaleExpression();
    SaveAsOld(derives, *copier, old);
    derives.target.Document();

    EXPECT_TRUE(derive.Collector()->GetFailures().empty());
    ASSERT_TRUE(copier->GetDerivedTransform() && copier->GetDerivedTransform()->GetScale());
    const auto scale = copier->GetDerivedTransform()->GetScale();
    EXPECT_EQ(scale->GetExpression(), written);
    EXPECT_DOUBLE_EQ(scale->GetValue(), scaled.value);
    ASSERT_TRUE(plate);
    plate->EditValue(3);  // centimetres
    ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
    EXPECT_DOUBLE_EQ(scale->GetValue(), scaled.value_after_edit);
    const double volume = 6 * std::pow(scaled.value_after_edit, 3);
    const auto body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
    EXPECT_TRUE(IsStableSolid(derives.target, body, {volume, 6}));
  }
}

// Some releases put each body feature of a derive in a folder of its own. The features come out
// first under their own derive, in the order that they had, and the folders go from each derive of
// the part.
TEST(DerivedPartRearchitecture, TakesTheBodyFeaturesOutOfTheirFoldersInTheirOrder) {
  TestPart two("Two.qzk"), one("One.qzk", two.Folder()), target("Old.qzk", two.Folder());
  const std::vector<ZmoRef<QoxBody>> boxes_of[] = {
      {two.Box({0, 0, 0}, {1, 2, 3}), two.Box({5, 0, 0}, {6, 1, 1})},
      {one.Box({0, 5, 0}, {2, 7, 1})}};
  const double volumes_of[][2] = {{6, 1}, {4, 0}};
  for (TestPart* source : {&two, &one}) ASSERT_TRUE(source->Recompute().Succeeded());
  TestDerive derives[] = {TestDerive(target, two), TestDerive(target, one)};
  ASSERT_TRUE(solids::Ok(target.Recompute()));
  const auto shown_of = [](const ZmoRef<QoxDerivedCollector>& derive) {
    std::vector<ZmoRef<QoxNode>> shown;
    for (const auto& child : QoxBrowserInfoAttribute::Of(derive)->GetChildren())
      if (!QoxBrowserUtil::IsHidden(child)) shown.push_back(child);
    return shown;
  };
  std::vector<ZmoRef<QoxNode>> shown[2];
  std::map<ZmoRef<QoxDerivedPartCopier>, std::map<uint32_t, ZmoRef<QoxBody>>> cached;
  for (size_t d = 0; d < 2; ++d) {
    TestDerive& derive = derives[d];
    shown[d] = shown_of(derive.Collector());
    ASSERT_EQ(shown[d].size(), boxes_of[d].size());
    const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
    for (const auto& box : boxes_of[d]) {
      const auto feature = derive.TargetOf<QoxFeature>(box);
      ASSERT_TRUE(feature);
      cached[copier][box->GetNodeId()] =
          feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
      const auto folder = target.New<QoxDerivedBodyCollector>();
      derive.Collector()->AddChild(folder);
      folder->AddChild(feature);
    }
    Zmo::Destroy(copier->GetRootEnt());
  }
  const auto lay = [&](QoxDerivedPartCopier& copier, ZmoStream& out) {
    OldRecord record(out);
    record.Bool(true).MapHead(0).MapHead(0).MapHead(0).MapHead(0).MapHead(0);  // maps by id
    record.I32(0).Ref(ZmoRef<>());  // no Kuplets, no family row
    record.MapHead(0).Bool(false).MapHead(0).MapHead(0).Ref(ZmoRef<>()).MapHead(0);
    const auto& bodies = cached.at(ZmoRef<QoxDerivedPartCopier>(&copier));
    record.MapHead(static_cast<uint32_t>(bodies.size()));
    for (const auto& [id, body] : bodies) record.U32(id).Ref(body);
    record.U16(0).U16(0x2101).Bool(true).MapHead(0);  // several solid bodies, merge faces
  };
  for (TestPart* source : {&two, &one}) source->Save();
  target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(16, lay));
  target.Close();
  target.Document();

  EXPECT_TRUE(target.Fragment()->GetNodesOf<QoxDerivedBodyCollector>().empty());
  for (size_t d = 0; d < 2; ++d) {
    SCOPED_TRACE(d == 0 ? "the derive of two bodies" : "the derive of one");
    const auto& derive = derives[d].Collector();
    ASSERT_TRUE(derive);
    EXPECT_FALSE(derive->HasDeletedChildren());
    EXPECT_EQ(shown_of(derive), shown[d]);
    for (size_t b = 0; b < shown[d].size(); ++b) {
      const auto feature = ZmoCast<QoxFeature>(shown[d][b]);
      ASSERT_TRUE(feature);
      EXPECT_TRUE(IsStableSolid(target,
                                feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody),
                                {volumes_of[d][b], 6}));
    }
  }
}

// The first layout named its source through an instance of the source's template. A derive whose
// record names none keeps what it made, with its node ids, and the tree of today, but follows no
// source any more.
TEST(DerivedPartRearchitecture, KeepsWhatADeriveWithoutItsSourceMadeAndBreaksItsLink) {
  Derives derives;
  TestDerive derive(derives.target, derives.source, [&](auto& root) {
    Exclude(root, derives.block);
    Include(root, derives.width);
    Include(root, derives.plane);
  });
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  const auto plane = derive.TargetOf<QoxPlane>(derives.plane);
  const auto width = derive.TargetOf<QoxReal>(derives.width);
  ASSERT_TRUE(plane && width);
  const uint32_t plane_id = plane->GetNodeId(), width_id = width->GetNodeId();
  const double value = width->GetValue();
  Zmo::Destroy(copier->GetRootEnt());
  const auto lay = [&](QoxDerivedPartCopier& old, ZmoStream& out) {
    OldRecord record(out);
    record.Ref(ZmoRef<>()).Ref(old.GetTransform()).Ref(ZmoRef<>()).Ref(old.GetDerivedCollector());
    record.Ref(old.GetDerivedTransform()).Bool(true);  // no source instance, no single body
    record.MapHead(2).Ref(derives.plane).Ref(plane).Ref(derives.width).Ref(width);
    record.MapHead(0).MapHead(0);  // 2-D sketches and geometry
  };
  derives.source.Save();
  derives.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(0, lay));
  derives.target.Close();
  const uint64_t computes = QoxComputeEngine::FeatureComputeCount();
  derives.target.Document();
  EXPECT_EQ(QoxComputeEngine::FeatureComputeCount(), computes) << "the load computes nothing";

  EXPECT_TRUE(derive.Collector()->IsLinkBroken());
  EXPECT_TRUE(derive.Collector()->GetFailures().empty()) << "it counts as rebuilt";
  EXPECT_TRUE(copier->GetRootEnt());
  ASSERT_TRUE(plane && width);
  derives.width->EditValue(6);
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  derives.target.SaveAndReload();
  ASSERT_TRUE(plane && width);
  EXPECT_EQ(plane->GetNodeId(), plane_id);
  EXPECT_EQ(width->GetNodeId(), width_id);
  EXPECT_EQ(width->GetValue(), value) << "the source is not followed";
  EXPECT_TRUE(derive.Collector()->IsLinkBroken());
}

TEST(DerivedPartRearchitecture, KeepsTheNodesOfItsObjectsAndFollowsItsSourceAsAFreshDerive) {
  for (const auto& [revision, folders] : {std::pair{uint16_t{14}, BodyFolders::kNone},
                                          {uint16_t{16}, BodyFolders::kOld},
                                          {uint16_t{17}, BodyFolders::kNone}}) {
    SCOPED_TRACE(revision);
    RebuildAndFollow(revision, folders);
  }
}

// What an older derive had made and the user then deleted is not made again: a map entry that names
// nothing, or a sketch record whose sketch is gone, gives no derived node.
TEST(DerivedPartRearchitecture, DoesNotMakeAgainWhatTheUserDeletedFromAnOlderDerive) {
  for (const bool sketch_gone : {false, true}) {
    SCOPED_TRACE(sketch_gone ? "the sketch" : "the work plane");
    Derives derives;
    const auto sketch =
        QoxSketchUtil::NewSketch(derives.source.Fragment(), {{0, 0, 5}, ZuGeVector3d::kZAxis});
    QoxSketchUtil::AddLines(sketch, {{0, 0}, {3, 1}});
    ASSERT_TRUE(derives.source.Recompute().Succeeded());
    TestDerive derive =
        derives.Derive(derives.target, [&](TvxRootDPNode& root) { Include(root, sketch); });
    const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
    OldDerive old;
    ASSERT_NO_FATAL_FAILURE(NoteOldDerive(derives, derive, copier, old));
    const auto derived_sketch = derive.TargetOf<QoxPlanarSketch>(sketch);
    ASSERT_TRUE(derived_sketch);
    ASSERT_NO_FATAL_FAILURE(NoteOldSketch(copier, sketch, derived_sketch, old));
    old.cached_body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
    if (sketch_gone) {
      for (const auto& geometry : derived_sketch->GetGeometries()) Zmo::Destroy(geometry);
      Zmo::Destroy(derived_sketch);
    } else {
      Zmo::Destroy(old.plane);
    }
    const auto fragment = derives.target.Fragment();
    const auto counts = [&] {
      return std::pair(fragment->GetNodesOf<QoxPlanarSketch>().size(),
                       fragment->GetNodesOf<QoxPlane>().size());
    };
    const auto before = counts();
    SaveAsOld(derives, *copier, old);
    derives.target.Document();

    EXPECT_TRUE(derive.Collector()->GetFailures().empty());
    ASSERT_TRUE(copier->GetPrimaryKey());
    const FolderType folder = sketch_gone ? FolderType::kSketches : FolderType::kWorkGeometry;
    const uint32_t id = sketch_gone ? sketch->GetNodeId() : derives.plane->GetNodeId();
    ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
    EXPECT_EQ(counts(), before) << "nothing is made again";
    EXPECT_FALSE(TreeOf(copier)[folder].contains(id)) << "not derived any more";
  }
}

// An older derive whose maps cannot all be bound again, here for a surface body without the
// feature that carries it, says so, yet every other object that it had made keeps its key builder:
// the recompute makes none of them a second time.
TEST(DerivedPartRearchitecture, BindsWhatItCanOfAnOlderDeriveThatCannotBeRebuiltWhole) {
  Derives derives;
  TestDerive derive = derives.Derive(derives.target);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  OldDerive old;
  ASSERT_NO_FATAL_FAILURE(NoteOldDeriveWithItsBody(derives, derive, copier, old));
  // The first entry of the map is the body that nothing carries.
  old.stray = derives.target.New<QoxBody>();
  old.stray_id = 1;
  ASSERT_LT(old.stray_id, std::min({old.plane_id, old.width_id, old.depth_id}));
  const auto fragment = derives.target.Fragment();
  const auto counts = [&] {
    return std::pair(fragment->GetNodesOf<QoxPlane>().size(),
                     fragment->GetNodesOf<QoxReal>().size());
  };
  SaveAsOld(derives, *copier, old);
  derives.target.Document();

  EXPECT_EQ(derive.Collector()->GetFailures().size(), 1u);
  for (const ZmoRef<QoxNode>& target :
       {ZmoRef<QoxNode>(old.plane), ZmoRef<QoxNode>(old.width), ZmoRef<QoxNode>(old.path)}) {
    ASSERT_TRUE(target);
    const auto key = copier->FindSrcKeyOf(target);
    EXPECT_TRUE(key && key->GetTrgNode() == target) << target->GetNodeId();
  }
  const auto before = counts();
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  EXPECT_EQ(counts(), before) << "nothing is made twice";
  EXPECT_TRUE(IsStableSolid(derives.target,
                            old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody),
                            {6, 6}));
}

// A block definition of a line whose length a dimension holds.
ZmoRef<QoxSketchRigidSetDef> NewBlock(const TestPart& part, double length) {
  const auto block = QoxSketchUtil::NewSketchBlockDef(part.Fragment());
  const auto line = QoxSketchUtil::AddLines(block, {{0, 0}, {length, 0}}).front();
  block->AddConstraint(part.New<QoxConstraint2>(QoxConstraint2::Kind::kDistance,
                                                QoxGeometries{line}, part.New<QoxReal>(length)));
  return block;
}

// A source whose sketch places a block, or two, and a derive of today that took the sketch with
// them: the copier is laid as revision 17 kept it, with a record of each sketch, the geometry of
// all of them in one map and the constraints of all the blocks in another.
struct SketchWithBlock {
  explicit SketchWithBlock(bool two_blocks = false) {
    sketch =
        QoxSketchUtil::NewSketch(derives.source.Fragment(), {{0, 0, 10}, ZuGeVector3d::kZAxis});
    QoxSketchUtil::AddLines(sketch, {{1, 1}, {8, 2}});
    block = NewBlock(derives.source, 1);
    source_instance = QoxSketchUtil::PlaceBlock(sketch, block, ZuGeMatrix2d::translation({4, 6}));
    EXPECT_TRUE(source_instance);
    if (two_blocks) {
      second_block = NewBlock(derives.source, 2);
      EXPECT_TRUE(
          QoxSketchUtil::PlaceBlock(sketch, second_block, ZuGeMatrix2d::translation({1, 8})));
    }
    EXPECT_TRUE(derives.source.Recompute().Succeeded());
    derive.emplace(derives.target, derives.source, [&](auto& root) {
      Include(root, derives.width);
      Include(root, derives.depth);
      Include(root, derives.plane);
      Include(root, derives.path);
      Include(root, sketch);
    });
    EXPECT_TRUE(solids::Ok(derives.target.Recompute()));
    copier = ZmoCast<QoxDerivedPartCopier>(derive->Copier());
    NoteOldDeriveWithItsBody(derives, *derive, copier, old);
    derived_sketch = derive->TargetOf<QoxPlanarSketch>(sketch);
    derived_block = derive->TargetOf<QoxSketchRigidSetDef>(block);
    instance = derive->TargetOf<QoxRigidSetInstance2>(source_instance);
    EXPECT_TRUE(derived_sketch && derived_block && instance);
    if (two_blocks) {
      derived_second_block = derive->TargetOf<QoxSketchRigidSetDef>(second_block);
      EXPECT_TRUE(derived_second_block);
    }
  }

  // Saves the target as the older release did and opens it again.
  void LoadAsOld() {
    for (const auto& [source, derived] :
         {std::pair{ZmoRef<QoxNode>(sketch), ZmoRef<QoxNode>(derived_sketch)},
          {ZmoRef<QoxNode>(block), ZmoRef<QoxNode>(derived_block)},
          {ZmoRef<QoxNode>(second_block), ZmoRef<QoxNode>(derived_second_block)}})
      if (source) {
        ASSERT_NO_FATAL_FAILURE(NoteOldSketch(copier, source, derived, old));
      }
    ASSERT_EQ(old.sketch_geometry.at(source_instance->GetNodeId()), ZmoRef<QoxNode>(instance));
    SaveAsOld(derives, *copier, old);
    derives.target.Document();
  }

  Derives derives;
  ZmoRef<QoxPlanarSketch> sketch;
  ZmoRef<QoxSketchRigidSetDef> block;
  ZmoRef<QoxRigidSetInstance2> source_instance;
  std::optional<TestDerive> derive;
  ZmoRef<QoxDerivedPartCopier> copier;
  OldDerive old;
  ZmoRef<QoxPlanarSketch> derived_sketch;
  ZmoRef<QoxSketchRigidSetDef> derived_block;
  ZmoRef<QoxRigidSetInstance2> instance;
  ZmoRef<QoxSketchRigidSetDef> second_block, derived_second_block;
};

// A block placed in a derived sketch stays the one instance that the old derive made, bound to the
// key builder of its source instance, and the recompute makes neither it nor its block again.
TEST(DerivedPartRearchitecture, HandsTheBlockInstancesOfASketchToTheirKeyBuilders) {
  SketchWithBlock old;
  const uint32_t sketch_id = old.derived_sketch->GetNodeId(),
                 block_id = old.derived_block->GetNodeId(), instance_id = old.instance->GetNodeId();
  ASSERT_NO_FATAL_FAILURE(old.LoadAsOld());

  TestPart& target = old.derives.target;
  const auto fragment = target.Fragment();
  const auto counts = [&] {
    return std::pair(target.Fragment()->GetNodesOf<QoxRigidSetInstance2>().size(),
                     target.Fragment()->GetNodesOf<QoxSketchRigidSetDef>().size());
  };
  EXPECT_TRUE(old.derive->Collector()->GetFailures().empty());
  EXPECT_EQ(counts(), std::pair(size_t{1}, size_t{1}));
  ASSERT_TRUE(ZmoIs<QoxRigidSetInstance2>(fragment->GetNode(instance_id)));
  ASSERT_TRUE(ZmoIs<QoxSketchRigidSetDef>(fragment->GetNode(block_id)));
  const auto sketch_key =
      ZmoCast<QoxSketch2dKeyBuilder>(old.copier->FindSrcKeyOf(fragment->GetNode(sketch_id)));
  ASSERT_TRUE(sketch_key);
  const auto instance_key = sketch_key->FindSBInstanceKeyBuilder(old.source_instance->GetNodeId());
  ASSERT_TRUE(instance_key) << "the instance is derived with its sketch";
  EXPECT_EQ(instance_key->GetTrgNode(), fragment->GetNode(instance_id));
  EXPECT_TRUE(old.copier->FindSrcKeyOf(fragment->GetNode(block_id))) << "and so is its block";

  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(counts(), std::pair(size_t{1}, size_t{1})) << "nothing is made twice";
  EXPECT_TRUE(ZmoIs<QoxRigidSetInstance2>(target.Fragment()->GetNode(instance_id)));
  EXPECT_EQ(instance_key->GetTrgNode(), target.Fragment()->GetNode(instance_id));
}

// A Kuplet on a work plane of the source, at a gap that a parameter gives, with that id or one
// that the source chooses.
ZmoRef<QoxCompInterfaceDefinition> NewKuplet(const TestPart& source, const std::wstring& name,
                                             const QoxInterfaceId& id = {}) {
  const auto plane =
      QoxSketchUtil::NewWorkPlane(source.Fragment(), {{0, 0, 1}, ZuGeVector3d::kZAxis});
  QoxInterfaceData data;
  data.kind = QoxInterfaceKind::kMate;
  data.id = id;
  data.name = name;
  data.geometry = QoxGeomUtil::MakePlane(source.Fragment(), plane);
  data.values[0] = Length(source, name + L"_gap", L"2");
  const auto kuplet = SvxManageCompInterface::Of(source.Part())->CreateInterface(data);
  EXPECT_TRUE(kuplet);
  return kuplet;
}

// The gap parameter of a Kuplet.
ZmoRef<QoxReal> GapOf(const ZmoRef<QoxNode>& kuplet) {
  const auto constraint = ZmoCast<QoxCompInterfaceConstraint>(kuplet);
  const auto definition =
      constraint ? ZmoCast<QoxAtomicInterfaceDef>(constraint->GetInterfaceDef()) : nullptr;
  return definition ? definition->GetValues()[0] : nullptr;
}

// The releases that listed the Kuplets of a derive by id had them found again in the document on
// loading; those that kept their maps by source node, through the Kuplets on the parameters that
// they had derived. Two derives of sources that share an id (one source a copy of the other) each
// take back only the Kuplets that follow their own copier.
void KupletsFollowTheirDerive(uint16_t revision) {
  TestPart first("First.qzk");
  TestPart copy("Copy.qzk", first.Folder());
  TestPart target("Old.qzk", first.Folder());
  const auto shared = NewKuplet(first, L"Seat");
  ASSERT_TRUE(shared);
  const QoxInterfaceId shared_id = shared->GetInterfaceId();
  ASSERT_TRUE(NewKuplet(copy, L"Seat", shared_id)) << "the copy keeps the id";
  const auto own = NewKuplet(copy, L"Slot");
  ASSERT_TRUE(own);
  const QoxInterfaceId own_id = own->GetInterfaceId();
  for (TestPart* source : {&first, &copy}) ASSERT_TRUE(source->Recompute().Succeeded());
  // The first derives the shared Kuplet; the derive of the copy, only its own.
  TestDerive of_first(target, first, [&](auto& root) { Include(root, shared->GetNode()); });
  TestDerive of_copy(target, copy, [&](auto& root) { Include(root, own->GetNode()); });
  ASSERT_TRUE(target.Recompute().Succeeded());
  const auto query = [&] { return SvxQueryCompInterface::Of(target.Part()); };
  // Those releases gave a derived Kuplet the id of its source.
  const std::pair<ZmoRef<QoxDerivedPartCopier>, QoxInterfaceId> derives[] = {
      {ZmoCast<QoxDerivedPartCopier>(of_first.Copier()), shared_id},
      {ZmoCast<QoxDerivedPartCopier>(of_copy.Copier()), own_id}};
  // Their copiers made the gaps of the derived Kuplets, mapped from those of the sources.
  struct Gap {
    ZmoRef<QoxReal> source, derived;
  };
  std::map<ZmoRef<QoxDerivedPartCopier>, Gap> gaps;
  const ZmoRef<QoxNode> sources[] = {shared->GetNode(), own->GetNode()};
  for (size_t i = 0; i < 2; ++i) {
    const auto& [copier, id] = derives[i];
    ASSERT_TRUE(copier);
    const auto folder =
        ZmoCast<QoxDerivedKupletFolderKeyBuilder>(copier->FindFolderKey(FolderType::kKuplets));
    ASSERT_TRUE(folder);
    const auto key = folder->FindObjKey(id);
    ASSERT_TRUE(key && key->GetTrgNode());
    ZmoCast<QoxCompInterfaceConstraint>(key->GetTrgNode())->GetInterfaceDef()->SetInterfaceId(id);
    const auto source_gap = GapOf(sources[i]), gap = GapOf(key->GetTrgNode());
    ASSERT_TRUE(source_gap && gap);
    gaps[copier] = {source_gap, gap};
  }
  constexpr uint16_t kRevisionWithIdMaps = 4;
  constexpr uint32_t kKupletsToFind = 0x4000000;
  for (const auto& [copier, id] : derives) {
    copier->SetFlag(kKupletsToFind);
    Zmo::Destroy(copier->GetRootEnt());
  }
  const auto lay = [&](QoxDerivedPartCopier& old, ZmoStream& out) {
    OldRecord record(out);
    record.Ref(old.GetCompDef()).Ref(old.GetTransform()).Ref(ZmoRef<>());  // no single body
    record.Ref(old.GetDerivedCollector()).Ref(old.GetDerivedTransform());
    record.Bool(true);  // each body apart
    const auto& [source_gap, gap] = gaps.at(ZmoRef<QoxDerivedPartCopier>(&old));
    if (revision < kRevisionWithIdMaps) {
      record.MapHead(1).Ref(source_gap).Ref(gap);  // objects by source node
      record.MapHead(0).MapHead(0).MapHead(0).MapHead(0);
    } else {
      record.MapHead(1).U32(source_gap->GetNodeId()).Ref(gap);  // objects by node id
      record.MapHead(0).MapHead(0).MapHead(0).MapHead(0);       // sketches and their geometry
      record.VectorHead(0);                                     // no Kuplets listed
    }
    record.Ref(ZmoRef<>());  // no family row
  };
  for (TestPart* source : {&first, &copy}) source->Save();
  target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(revision, lay));
  target.Close();
  target.Document();

  for (const auto& [copier, id] : derives) {
    SCOPED_TRACE(copier == derives[0].first ? "the first" : "the copy");
    ASSERT_TRUE(copier && copier->GetDerivedPart());
    EXPECT_TRUE(copier->GetDerivedPart()->GetFailures().empty());
    const auto folder =
        ZmoCast<QoxDerivedKupletFolderKeyBuilder>(copier->FindFolderKey(FolderType::kKuplets));
    ASSERT_TRUE(folder);
    std::vector<QoxInterfaceId> bound;
    for (const auto& key : folder->GetLeafKeys())
      if (key->GetTrgNode()) bound.push_back(ZmoCast<QoxKupletKeyBuilder>(key)->GetTrgId());
    EXPECT_EQ(bound, std::vector<QoxInterfaceId>{id});
    const auto key = folder->FindObjKey(id);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(query()->GetInterfaceNode(id)));
  }
  ASSERT_TRUE(target.Recompute().Succeeded());
  QoxInterfaceIds after;
  query()->GetAllInterfaceIds(after, true);
  EXPECT_EQ(after.size(), 2u) << "neither is made again";
}

// The releases that kept a table of the Kuplets of a derive noted beside each the version of the
// source that it was copied at. A Kuplet copied from the source as it is keeps its node through the
// next update; one that the source changed since, or whose version that release did not know, is
// copied again. Either way it follows the source afterwards.
TEST(DerivedPartRearchitecture, CopiesAKupletAgainOnlyWhenItsSourceChangedSinceTheCopy) {
  enum class Noted { kCurrent, kUnknown, kBeforeAChange };
  for (const Noted noted : {Noted::kCurrent, Noted::kUnknown, Noted::kBeforeAChange}) {
    SCOPED_TRACE(noted == Noted::kCurrent   ? "copied from the source as it is"
                 : noted == Noted::kUnknown ? "copied at a version not noted"
                                            : "copied before the source changed");
    Derives derives;
    const auto kuplet = NewKuplet(derives.source, L"Seat");
    ASSERT_TRUE(kuplet && derives.source.Recompute().Succeeded());
    TestDerive derive =
        derives.Derive(derives.target, [&](auto& root) { Include(root, kuplet->GetNode()); });
    const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
    OldDerive old;
    ASSERT_NO_FATAL_FAILURE(NoteOldDeriveWithItsBody(derives, derive, copier, old));
    const auto folder =
        ZmoCast<QoxDerivedKupletFolderKeyBuilder>(copier->FindFolderKey(FolderType::kKuplets));
    ASSERT_TRUE(folder);
    const auto first_key = folder->FindObjKey(kuplet->GetInterfaceId());
    ASSERT_TRUE(first_key && first_key->GetTrgNode());
    const QoxInterfaceId derived_id = first_key->GetTrgId();
    const uint32_t derived_node_id = first_key->GetTrgNode()->GetNodeId();
    uint32_t copied_at = noted == Noted::kUnknown ? 0 : kuplet->GetVersion();
    if (noted == Noted::kBeforeAChange) {
      GapOf(kuplet->GetNode())->EditValue(3);
      ASSERT_TRUE(derives.source.Recompute().Succeeded());
      ASSERT_GT(kuplet->GetVersion(), copied_at);
    }
    old.kuplets[kuplet->GetInterfaceId().GetGUID()] = {derived_id.GetGUID(), copied_at};
    SaveAsOld(derives, *copier, old);
    derives.target.Document();

    const auto kuplets =
        ZmoCast<QoxDerivedKupletFolderKeyBuilder>(copier->FindFolderKey(FolderType::kKuplets));
    ASSERT_TRUE(kuplets);
    const auto key = kuplets->FindObjKey(kuplet->GetInterfaceId());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetTrgId(), derived_id);
    ASSERT_TRUE(key->GetTrgNode());
    EXPECT_EQ(key->GetTrgNode()->GetNodeId(), derived_node_id);
    ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
    ASSERT_TRUE(key->GetTrgNode());
    EXPECT_EQ(key->GetTrgNode()->GetNodeId() == derived_node_id, noted == Noted::kCurrent);
    EXPECT_DOUBLE_EQ(GapOf(key->GetTrgNode())->GetValue(), GapOf(kuplet->GetNode())->GetValue());
    QoxInterfaceIds all;
    SvxQueryCompInterface::Of(derives.target.Part())->GetAllInterfaceIds(all, true);
    EXPECT_EQ(all.size(), 1u) << "one derived Kuplet, never two";

    GapOf(kuplet->GetNode())->EditValue(4);
    ASSERT_TRUE(derives.source.Recompute().Succeeded());
    ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
    ASSERT_TRUE(key->GetTrgNode());
    EXPECT_DOUBLE_EQ(GapOf(key->GetTrgNode())->GetValue(), 4);
  }
}

TEST(DerivedPartRearchitecture, GivesEachDeriveBackOnlyTheKupletsThatFollowIt) {
  for (const uint16_t revision : {3, 5}) {
    SCOPED_TRACE(revision);
    KupletsFollowTheirDerive(revision);
  }
}

// A sketch that an older derive took only as a helper, with a block placed in it, is derived again
// while a Kuplet of the target stands on it. Without one it stays, as a sketch of the target's own
// that is no longer a helper, and the recompute does not derive it again.
TEST(DerivedPartRearchitecture, DerivesAHelperSketchWithABlockOnlyWhileAKupletStandsOnIt) {
  for (const bool carries : {true, false}) {
    SCOPED_TRACE(carries ? "a Kuplet stands on it" : "no Kuplet stands on it");
    SketchWithBlock old;
    TestPart& target = old.derives.target;
    const auto sketch = old.derived_sketch;
    ASSERT_TRUE(sketch);
    Zmo::New<QoxDeriveHelperAttribute>(sketch, sketch);
    if (carries) {
      QoxInterfaceData data;
      data.name = L"Pin";
      data.geometry =
          QoxGeomUtil::MakePoint(target.Fragment(), sketch->GetGeometriesOf<QoxPoint2>().front());
      data.values[0] = Length(target, L"Pin_gap", L"1");
      const auto kuplet = SvxManageCompInterface::Of(target.Part())->CreateInterface(data);
      ASSERT_TRUE(kuplet);
      ASSERT_TRUE(target.Fragment()->GetAllDependents(sketch).Contains(kuplet->GetNode()));
    }
    const uint32_t sketch_id = sketch->GetNodeId();
    ASSERT_NO_FATAL_FAILURE(old.LoadAsOld());

    EXPECT_TRUE(old.derive->Collector()->GetFailures().empty());
    ASSERT_TRUE(sketch);
    EXPECT_FALSE(sketch->FindAttribute<QoxDeriveHelperAttribute>());
    EXPECT_TRUE(old.copier->FindSrcKeyOf(old.old.plane)) << "the rest is derived as it was";
    EXPECT_TRUE(old.copier->FindSrcKeyOf(old.derived_block)) << "and so is the block";
    const auto key = ZmoCast<QoxSketch2dKeyBuilder>(old.copier->FindSrcKeyOf(sketch));
    if (carries) {
      ASSERT_TRUE(key);
      EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(sketch));
      EXPECT_TRUE(key->IsDerivedByDep());
      const auto instance_key = key->FindSBInstanceKeyBuilder(old.source_instance->GetNodeId());
      ASSERT_TRUE(instance_key);
      EXPECT_EQ(instance_key->GetTrgNode(), ZmoRef<QoxNode>(old.instance));
    } else {
      EXPECT_FALSE(key);
    }
    const size_t sketches = target.Fragment()->GetNodesOf<QoxPlanarSketch>().size();
    ASSERT_TRUE(solids::Ok(target.Recompute()));
    EXPECT_EQ(target.Fragment()->GetNodesOf<QoxPlanarSketch>().size(), sketches);
    EXPECT_EQ(target.Fragment()->GetNode(sketch_id), ZmoRef<QoxNode>(sketch));
  }
}

// An older derive keeps the key builder of an object whose source the source lacked while the
// derive loaded, bound to what it had made: once the source has it back, the derive follows it
// again with the same feature.
TEST(DerivedPartRearchitecture, KeepsTheKeyOfAnObjectWhoseSourceWasMissingAsItLoaded) {
  Derives derives;
  TestDerive derive = derives.Derive(derives.target);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  OldDerive old;
  ASSERT_NO_FATAL_FAILURE(NoteOldDeriveWithItsBody(derives, derive, copier, old));
  const uint32_t feature_id = old.body_feature->GetNodeId();
  SaveAsOld(derives, *copier, old);
  // The source lost its body, but not in its file.
  QoxFeatureUtil::DeleteNodes({derives.source.MakerOf(derives.block)});
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  derives.target.Document();

  EXPECT_TRUE(derive.Collector()->GetFailures().empty());
  ASSERT_TRUE(old.body_feature);
  const auto key = copier->FindSrcKeyOf(old.body_feature);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(old.body_feature));
  EXPECT_EQ(key->GetSrcNodeId(), old.block_id);

  derives.source.Close();
  derives.source.Document();
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  EXPECT_EQ(old.body_feature->GetNodeId(), feature_id);
  const auto body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
  EXPECT_TRUE(HasFigures(body, {6, 6}));
  EXPECT_EQ(derives.target.Part()->GetSolidBodies().size(), 1u);
  EXPECT_TRUE(IsStableSolid(derives.target, body, {6, 6}));
}

// A reduced-memory derive stays one: the feature that carries its source's body keeps a key builder
// of that mode, and the derive follows its source as a fresh one does, without copies of the
// bodies. Some releases kept the copy of the body in the map of bodies, others nothing there.
void KeepsAReducedMemoryDerive(bool kept_a_copy) {
  Derives derives;
  const auto choose = [&](TvxRootDPNode& root) {
    root.SetRMM(true);
    Include(root, derives.width);
    Include(root, derives.plane);
  };
  TestDerive derive(derives.target, derives.source, choose);
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  const auto reduced_memory_features = [](const TestPart& part) {
    std::vector<ZmoRef<QoxFeature>> features;
    for (const auto& feature : part.Fragment()->GetNodesOf<QoxFeature>())
      if (feature->FindAttribute<QoxRMMFeatureAttribute>()) features.push_back(feature);
    return features;
  };
  ASSERT_EQ(reduced_memory_features(derives.target).size(), 1u);
  const ZmoRef<QoxFeature> feature = reduced_memory_features(derives.target).front();
  const uint32_t feature_id = feature->GetNodeId();
  OldDerive old{.plane = derive.TargetOf<QoxPlane>(derives.plane),
                .width = derive.TargetOf<QoxReal>(derives.width),
                .plane_id = derives.plane->GetNodeId(),
                .width_id = derives.width->GetNodeId()};
  ASSERT_TRUE(old.plane && old.width);
  old.depth = old.width;  // the map of objects has three entries
  old.depth_id = old.width_id;
  old.block_id = derives.block->GetNodeId();
  if (kept_a_copy) {
    old.cached_body = feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  } else {
    // Nor a feature of its own for any body.
    QoxNodeSet per_body;
    for (const auto& other : derives.target.Fragment()->GetNodesOf<QoxFeature>())
      if (other->GetTemplateGUID() == QoxDerivedBodyCopier::g_guid && other != feature)
        per_body.Add(other);
    ASSERT_EQ(per_body.size(), 1u);
    QoxFeatureUtil::DeleteNodes(per_body);
  }
  SaveAsOld(derives, *copier, old);
  const uint64_t computes = QoxComputeEngine::FeatureComputeCount();
  derives.target.Document();
  EXPECT_EQ(QoxComputeEngine::FeatureComputeCount(), computes) << "the load computes nothing";

  EXPECT_TRUE(derive.Collector()->GetFailures().empty());
  EXPECT_TRUE(derive.Collector()->Has(CollectorFlag::kReducedMemory));
  ASSERT_TRUE(feature);
  const auto key = copier->FindSrcKeyOf(feature);
  ASSERT_TRUE(ZmoIs<QoxRMMFeatKeyBuilder>(key));
  EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(feature));

  derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  TestPart fresh_target("Fresh.qzk", derives.source.Folder());
  const TestDerive fresh(fresh_target, derives.source, choose);
  ASSERT_TRUE(solids::Ok(fresh_target.Recompute()));
  EXPECT_EQ(reduced_memory_features(derives.target), std::vector{feature});
  EXPECT_EQ(feature->GetNodeId(), feature_id);
  EXPECT_EQ(derives.target.Fragment()->GetNodesOf<QoxFeature>().size(),
            fresh_target.Fragment()->GetNodesOf<QoxFeature>().size());
  for (TestPart* part : {&derives.target, &fresh_target})
    EXPECT_TRUE(HasFigures(part->Part()->GetStoredSolidBody(), {12, 6}));
  const ZmoRef<QoxBody> solid = derives.target.Part()->GetStoredSolidBody();
  EXPECT_TRUE(IsStableSolid(derives.target, solid, {12, 6}));
}

TEST(DerivedPartRearchitecture, KeepsAReducedMemoryDeriveInThatMode) {
  for (const bool kept_a_copy : {true, false}) {
    SCOPED_TRACE(kept_a_copy ? "with the copy of its body" : "with no bodies listed");
    KeepsAReducedMemoryDerive(kept_a_copy);
  }
}

// Each block definition of an older derive takes back its own constraints from the one map of
// them, and follows the dimension of its own source.
TEST(DerivedPartRearchitecture, GivesEachBlockDefinitionItsOwnConstraints) {
  SketchWithBlock old(true);
  ASSERT_NO_FATAL_FAILURE(old.LoadAsOld());
  ASSERT_EQ(old.old.block_constraints.size(), 2u);

  const auto own_constraint = [&](const ZmoRef<QoxSketchRigidSetDef>& derived) {
    const auto key = ZmoCast<QoxSketchBlockDefKeyBuilder>(old.copier->FindSrcKeyOf(derived));
    EXPECT_TRUE(key);
    const auto constraints = derived->GetConstraints();
    EXPECT_EQ(constraints.size(), 1u);
    if (!key || constraints.size() != 1) return ZmoRef<QoxConstraint2>();
    EXPECT_EQ(key->GetConstraints().size(), 1u);
    EXPECT_THAT(key->GetConstraints(),
                testing::Contains(testing::Pair(testing::_, ZmoRef<QoxNode>(constraints[0]))));
    return ZmoCast<QoxConstraint2>(constraints[0]);
  };
  for (const auto& derived : {old.derived_block, old.derived_second_block}) {
    SCOPED_TRACE(derived == old.derived_block ? "the first block" : "the second block");
    ASSERT_TRUE(derived);
    EXPECT_TRUE(own_constraint(derived));
  }

  const auto source_dimension = ZmoCast<QoxConstraint2>(old.second_block->GetConstraints().at(0));
  ASSERT_TRUE(source_dimension);
  source_dimension->GetParameter()->EditValue(3);
  ASSERT_TRUE(old.derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(old.derives.target.Recompute()));
  const auto first = own_constraint(old.derived_block);
  const auto second = own_constraint(old.derived_second_block);
  ASSERT_TRUE(first && second);
  EXPECT_DOUBLE_EQ(first->GetParameter()->GetValue(), 1);
  EXPECT_DOUBLE_EQ(second->GetParameter()->GetValue(), 3);
}

}  // namespace
