// A derived part of the earlier architecture gets the tree of today as it loads: the objects it
// had made keep their nodes, and it follows its source as a fresh derive of that source does.
#include <gmock/gmock.h>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derive_attributes.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/sketches/sketch3d_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/compute/engine.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/units/unit_util.h"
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
  uint32_t block_id = 0, plane_id = 0, width_id = 0, depth_id = 0, path_id = 0;
};

// The copiers of revisions 14 to 17 kept, instead of key builders, maps by source node id; 15
// added one more map.
void LayMaps(uint16_t revision, const OldDerive& old, ZmoStream& out) {
  OldRecord record(out);
  record.Bool(true);  // each body stays apart
  record.MapHead(3).U32(old.plane_id).Ref(old.plane).U32(old.width_id).Ref(old.width);
  record.U32(old.depth_id).Ref(old.depth);
  record.MapHead(0).MapHead(0);  // 2-D sketches and their geometry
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

void RebuildAndFollow(uint16_t revision, BodyFolders folders) {
  Derives derives;
  TestDerive derive = derives.Derive(derives.target);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  OldDerive old{.body_feature = derive.TargetOf<QoxFeature>(derives.block),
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
  EXPECT_EQ(old.body_feature->GetNodeId(), ids[0]);

  // Saved again, it is a derive of today.
  derives.target.SaveAndReload();
  EXPECT_TRUE(copier->GetPrimaryKey());
  EXPECT_TRUE(IsStableSolid(derives.target,
                            old.body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody),
                            {12, 6}));
}

// Revision 3 kept its maps by source node, and its one body beside them, which its body initializer
// added to the part's solid; the feature records are of the release before several bodies.
TEST(DerivedPartRearchitecture, RebuildsTheSingleBodyLayoutByNodeIds) {
  Derives derives;
  TestDerive derive = derives.Derive(derives.target);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  const auto folder =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies));
  ASSERT_TRUE(folder);
  const auto initializer = folder->GetTaggingFeature();
  const auto body_feature = derive.TargetOf<QoxFeature>(derives.block);
  const auto plane = derive.TargetOf<QoxPlane>(derives.plane);
  const auto width = derive.TargetOf<QoxReal>(derives.width);
  ASSERT_TRUE(initializer && body_feature && plane && width);
  const auto body = body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  const uint32_t plane_id = plane->GetNodeId(), width_id = width->GetNodeId();
  initializer->ClearAllStates();
  initializer->SetState(QoxBodyInitializer::kBodies, body);
  QoxFeatureUtil::DeleteNodes({body_feature});
  Zmo::Destroy(copier->GetRootEnt());

  const auto lay = [&](QoxDerivedPartCopier& old, ZmoStream& out) {
    OldRecord record(out);
    record.Ref(old.GetCompDef()).Ref(old.GetTransform()).Ref(body).Ref(old.GetDerivedCollector());
    record.Ref(old.GetDerivedTransform()).Bool(true);
    record.MapHead(2).Ref(derives.plane).Ref(plane).Ref(derives.width).Ref(width);
    record.MapHead(0).MapHead(0).MapHead(0).MapHead(0).Ref(ZmoRef<>());
  };
  constexpr uint32_t kRevisionBeforeSeveralBodies =
      TvxFeatureRevision::kBodyInitializerOneState - 1;
  derives.source.Save();
  derives.target.Save(
      ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(3, lay).LayRecord<QoxFeature>(
          0, [&](QoxFeature& feature, ZmoStream& out) {
            OldRecord(out).U32(ZmoRef(&feature) == initializer ? kRevisionBeforeSeveralBodies
                                                               : feature.GetRevision());
          }));
  derives.target.Close();
  derives.target.Document();

  ASSERT_TRUE(plane && width);
  EXPECT_EQ(plane->GetNodeId(), plane_id);
  EXPECT_EQ(width->GetNodeId(), width_id);
  ASSERT_TRUE(copier->GetPrimaryKey());
  for (const ZmoRef<QoxNode>& target : {ZmoRef<QoxNode>(plane), ZmoRef<QoxNode>(width)}) {
    const auto key = copier->FindSrcKeyOf(target);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetTrgNode(), target);
  }
  derives.source.Reimport(derives.block, solids::Box({0, 0, 0}, {2, 2, 3}));
  ASSERT_TRUE(derives.source.Recompute().Succeeded());
  ASSERT_TRUE(solids::Ok(derives.target.Recompute()));
  EXPECT_TRUE(HasFigures(derives.target.Part()->GetStoredSolidBody(), {12, 6}));
}

TEST(DerivedPartRearchitecture, KeepsTheNodesOfItsObjectsAndFollowsItsSourceAsAFreshDerive) {
  for (const auto& [revision, folders] : {std::pair{uint16_t{14}, BodyFolders::kNone},
                                          {uint16_t{16}, BodyFolders::kOld},
                                          {uint16_t{17}, BodyFolders::kNone}}) {
    SCOPED_TRACE(revision);
    RebuildAndFollow(revision, folders);
  }
}

}  // namespace
