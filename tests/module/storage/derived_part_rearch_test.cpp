// A derived part of the earlier architecture gets the tree of today as it loads: the objects it
// had made keep their nodes, and it follows its source as a fresh derive of that source does.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derive_attributes.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/derived_sketch_info.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "module/derive/sketches/sketch2d_key_builder.h"
#include "module/derive/sketches/sketch3d_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/feature_revisions.h"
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
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/state_collector.h"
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

  TestDerive Derive(TestPart& target) {
    TestDerive derive(target, source, [&](auto& root) {
      Include(root, width);
      Include(root, depth);
      Include(root, plane);
      Include(root, path);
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
  uint32_t block_id = 0, plane_id = 0, width_id = 0, depth_id = 0, path_id = 0;
};

// The copiers of revisions 14 to 17 kept, instead of key builders, maps by source node id; 15
// added one more map.
void LayMaps(uint16_t revision, const OldDerive& old, ZmoStream& out) {
  OldRecord record(out);
  record.Bool(true);  // each body stays apart
  record.MapHead(3).U32(old.plane_id).Ref(old.plane).U32(old.width_id).Ref(old.width);
  record.U32(old.depth_id).Ref(old.depth);
  record.MapHead(static_cast<uint32_t>(old.sketch_infos.size()));
  for (const auto& [id, info] : old.sketch_infos) record.U32(id).Ref(info);
  record.MapHead(static_cast<uint32_t>(old.sketch_geometry.size()));
  for (const auto& [id, geometry] : old.sketch_geometry) record.U32(id).Ref(geometry);
  record.MapHead(1).U32(old.path_id).Ref(old.path);
  record.MapHead(static_cast<uint32_t>(old.path_geometry.size()));
  for (const auto& [id, geometry] : old.path_geometry) record.U32(id).Ref(geometry);
  record.I32(0);                             // Kuplets
  record.Ref(ZmoRef<>());                    // no family row
  record.MapHead(0).Bool(false).MapHead(0);  // maintained ids, two unused
  record.MapHead(0).Ref(ZmoRef<>());         // punches and their wires
  record.MapHead(0);                         // block constraints
  record.MapHead(1).U32(old.block_id).Ref(old.cached_body);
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
  for (const FolderType type : {FolderType::kSolidBodies, FolderType::kWorkGeometry,
                                FolderType::k3dSketches, FolderType::kParameters}) {
    const auto folder = part_copier ? part_copier->FindFolderKey(type) : nullptr;
    if (!folder) continue;
    for (const auto& key : folder->GetLeafKeys())
      if (key->GetTrgNode()) tree[type].insert(key->GetSrcNodeId());
  }
  return tree;
}

void RebuildAndFollow(uint16_t revision, BodyFolders folders) {
  Derives derives;
  TestDerive derive = derives.Derive(derives.target);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  OldDerive old;
  ASSERT_NO_FATAL_FAILURE(NoteOldDerive(derives, derive, copier, old));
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
  // The earlier architecture had no entity tree.
  Zmo::Destroy(copier->GetRootEnt());
  derives.source.Save();
  derives.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
      revision, [&](QoxDerivedPartCopier&, ZmoStream& out) { LayMaps(revision, old, out); }));
  derives.target.Close();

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

  // The source grows; the rebuilt derive and a fresh one follow it alike.
  derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
  derives.width->EditValue(6);
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  TestPart fresh_target("Fresh.qzk", derives.source.Folder());
  const TestDerive fresh = derives.Derive(fresh_target);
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

TEST(DerivedPartRearchitecture, KeepsTheNodesOfItsObjectsAndFollowsItsSourceAsAFreshDerive) {
  for (const auto& [revision, folders] : {std::pair{uint16_t{14}, BodyFolders::kNone},
                                          {uint16_t{16}, BodyFolders::kOld},
                                          {uint16_t{17}, BodyFolders::kNone}}) {
    SCOPED_TRACE(revision);
    RebuildAndFollow(revision, folders);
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

// A block placed in a derived sketch stays the one instance that the old derive made, bound to the
// key builder of its source instance, and the recompute makes neither it nor its block again.
TEST(DerivedPartRearchitecture, HandsTheBlockInstancesOfASketchToTheirKeyBuilders) {
  Derives derives;
  const auto sketch =
      QoxSketchUtil::NewSketch(derives.source.Fragment(), {{0, 0, 10}, ZuGeVector3d::kZAxis});
  QoxSketchUtil::AddLines(sketch, {{1, 1}, {8, 2}});
  const auto block = QoxSketchUtil::NewSketchBlockDef(derives.source.Fragment());
  QoxSketchUtil::AddLines(block, {{0, 0}, {1, 1}});
  const auto source_instance =
      QoxSketchUtil::PlaceBlock(sketch, block, ZuGeMatrix2d::translation({4, 6}));
  ASSERT_TRUE(source_instance);
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  TestDerive derive(derives.target, derives.source, [&](auto& root) {
    Include(root, derives.width);
    Include(root, derives.depth);
    Include(root, derives.plane);
    Include(root, derives.path);
    Include(root, sketch);
  });
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  OldDerive old;
  ASSERT_NO_FATAL_FAILURE(NoteOldDerive(derives, derive, copier, old));
  old.cached_body = old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  const auto derived_sketch = derive.TargetOf<QoxPlanarSketch>(sketch);
  const auto derived_block = derive.TargetOf<QoxSketchRigidSetDef>(block);
  const auto instance = derive.TargetOf<QoxRigidSetInstance2>(source_instance);
  ASSERT_TRUE(derived_sketch && derived_block && instance);
  const uint32_t sketch_id = derived_sketch->GetNodeId(), block_id = derived_block->GetNodeId(),
                 instance_id = instance->GetNodeId();
  // That release kept a record of each sketch and the geometry of all of them in one map.
  for (const auto& [source, derived] :
       {std::pair{ZmoRef<QoxNode>(sketch), ZmoRef<QoxNode>(derived_sketch)},
        {ZmoRef<QoxNode>(block), ZmoRef<QoxNode>(derived_block)}}) {
    const auto key = ZmoCast<QoxSketch2dKeyBuilder>(copier->FindSrcKeyOf(derived));
    ASSERT_TRUE(key);
    old.sketch_infos[source->GetNodeId()] = Zmo::New<QoxDerivedSketchInfo>(
        copier, derived, static_cast<int32_t>(key->GetDerivedSketchType()), key->GetSrcCheckSum());
    for (const auto& [id, geometry] : key->GetSketchGeom()) old.sketch_geometry[id] = geometry;
  }
  ASSERT_EQ(old.sketch_geometry.at(source_instance->GetNodeId()), ZmoRef<QoxNode>(instance));
  Zmo::Destroy(copier->GetRootEnt());
  constexpr uint16_t kRevision = 17;
  derives.source.Save();
  derives.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
      kRevision, [&](QoxDerivedPartCopier&, ZmoStream& out) { LayMaps(kRevision, old, out); }));
  derives.target.Close();
  derives.target.Document();

  const auto fragment = derives.target.Fragment();
  const auto counts = [&] {
    return std::pair(derives.target.Fragment()->GetNodesOf<QoxRigidSetInstance2>().size(),
                     derives.target.Fragment()->GetNodesOf<QoxSketchRigidSetDef>().size());
  };
  EXPECT_TRUE(derive.Collector()->GetFailures().empty());
  EXPECT_EQ(counts(), std::pair(size_t{1}, size_t{1}));
  ASSERT_TRUE(ZmoIs<QoxRigidSetInstance2>(fragment->GetNode(instance_id)));
  ASSERT_TRUE(ZmoIs<QoxSketchRigidSetDef>(fragment->GetNode(block_id)));
  const auto sketch_key =
      ZmoCast<QoxSketch2dKeyBuilder>(copier->FindSrcKeyOf(fragment->GetNode(sketch_id)));
  ASSERT_TRUE(sketch_key);
  const auto instance_key = sketch_key->FindSBInstanceKeyBuilder(source_instance->GetNodeId());
  ASSERT_TRUE(instance_key) << "the instance is derived with its sketch";
  EXPECT_EQ(instance_key->GetTrgNode(), fragment->GetNode(instance_id));
  EXPECT_TRUE(copier->FindSrcKeyOf(fragment->GetNode(block_id))) << "and so is its block";

  EXPECT_TRUE(solids::Ok(derives.target.Recompute()));
  EXPECT_EQ(counts(), std::pair(size_t{1}, size_t{1})) << "nothing is made twice";
  EXPECT_TRUE(ZmoIs<QoxRigidSetInstance2>(derives.target.Fragment()->GetNode(instance_id)));
  EXPECT_EQ(instance_key->GetTrgNode(), derives.target.Fragment()->GetNode(instance_id));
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

TEST(DerivedPartRearchitecture, GivesEachDeriveBackOnlyTheKupletsThatFollowIt) {
  for (const uint16_t revision : {3, 5}) {
    SCOPED_TRACE(revision);
    KupletsFollowTheirDerive(revision);
  }
}

}  // namespace
