// A derived assembly stored before there were definition trees comes back as the derive that a
// user would make of the same source today, on the features and bodies that its document holds.
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/occurrences/reduced_memory_body_key_builder.h"
#include "module/derive/sketches/assembly_sketch_key_builder.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/comp_interface_service.h"
#include "platform/storage/loading.h"
#include "tests/support/old_records.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;

// The boolean types by which the earlier releases stored what an occurrence's bodies did.
uint16_t OldBoolType(DerivedState state) {
  const std::map<DerivedState, uint16_t> types{{kJoin, 1}, {kCut, 2}, {kBoundingBox, 16}};
  return types.at(state);
}

struct OldOccurrence {
  ZmoRef<QoxStoredOccurrence> occurrence;
  ZmoRef<QoxDerivedOccInfo> record;
  ZmoRef<QoxBody> cached_body;
  ZmoRef<QoxComponent> component;  // of the occurrence's part
};

// How the first releases left a derive besides its layout.
struct FirstReleases {
  bool without_source = false;  // the copier's source is gone
  bool body_folders = false;    // each feature stood in a body folder of its own
};

// A derive of three occurrences as an earlier release left it: features, folders and cached bodies,
// and in place of key builders the old records of each occurrence.
struct OldAssemblyDerive {
  struct Options {
    // A work plane and a sketch of the cube's part, that the derive brought as objects of its
    // occurrence.
    bool with_plane = false;
    // In reduced-memory mode the one body stands in a folder of its own, which the oldest layouts
    // marked by an object that it referred to.
    bool reduced_memory = false;
    // The oldest records could not say that an occurrence stands as its box: the pin is joined.
    bool pin_boxed = true;
    // A Kuplet on the plane, and a block placed in the sketch.
    bool with_kuplet = false;
    bool with_block = false;
    // A work plane of the assembly itself, that the derive brought as its own object.
    bool with_own_plane = false;
    // The pin stands in an assembly of its own, which the old records did not name.
    bool pin_nested = false;
    // A parameter of the cube's part, derived beside the plane.
    bool with_parameter = false;
    // A plate placed high above, whose bodies the derive left out and whose work plane it brought.
    bool with_plate = false;
  };
  explicit OldAssemblyDerive(const Options& options) {
    const auto [with_plane, reduced_memory, pin_boxed, with_kuplet, with_block, with_own_plane,
                pin_nested, with_parameter, with_plate] = options;
    // In the order in which the old derive computed them: the cut last.
    const auto cube = cube_path = source.PlaceNew("Cube", solids::Box({0, 0, 0}, {10, 10, 10}));
    // Inside the cube and clear of the bar: its box adds nothing.
    const ObxBODY pin_body = solids::Cylinder({1.5, 1.5, 1}, 0.5, 2);
    if (pin_nested) {
      inner.emplace("Inner.qzj", source.Folder());
      const QoxPassiveOccPath in_inner = inner->PlaceNew("Pin", pin_body);
      EXPECT_TRUE(solids::Ok(inner->Recompute()));
      inner_path = source.Place(inner->Assembly());
      pin_path = inner_path + in_inner;
    } else {
      pin_path = source.PlaceNew("Pin", pin_body);
    }
    const auto pin = pin_path;
    bar = source.PlaceNew("Bar", solids::Box({3, 3, -5}, {7, 7, 15}));
    const auto plane = QoxSketchUtil::NewWorkPlane(source.Part("Cube").Fragment(),
                                                   {{0, 0, 5}, ZuGeVector3d::kZAxis});
    // And a sketch of the cube's part, with a line and its two points.
    const auto sketch = QoxSketchUtil::NewSketch(source.Part("Cube").Fragment(),
                                                 {{0, 0, 10}, ZuGeVector3d::kZAxis});
    QoxSketchUtil::AddLines(sketch, {{1, 1}, {8, 2}});
    ZmoRef<QoxSketchRigidSetDef> block;
    if (with_block) {
      block = QoxSketchUtil::NewSketchBlockDef(source.Part("Cube").Fragment());
      QoxSketchUtil::AddLines(block, {{0, 0}, {1, 1}});
      source_instance = QoxSketchUtil::PlaceBlock(sketch, block, ZuGeMatrix2d::translation({4, 6}));
      EXPECT_TRUE(source_instance);
    }
    const auto own_plane = with_own_plane
                               ? QoxSketchUtil::NewWorkPlane(source.Assembly()->GetFragment(),
                                                             {{0, 0, 2}, ZuGeVector3d::kZAxis})
                               : nullptr;
    // And a sketch of the assembly itself, with a line.
    const auto own_sketch = with_own_plane
                                ? QoxSketchUtil::NewAssemblySketch(source.Assembly()->GetFragment())
                                : nullptr;
    if (own_sketch) QoxSketchUtil::AddLines(own_sketch->GetSketch(), {{1, 1}, {4, 3}});
    ZmoRef<QoxCompInterfaceDefinition> kuplet;
    if (with_kuplet) {
      QoxInterfaceData on_plane;
      on_plane.kind = QoxInterfaceKind::kInsert;
      on_plane.name = L"Seat";
      on_plane.geometry = QoxGeomUtil::MakePlane(source.Part("Cube").Fragment(), plane);
      on_plane.reference_point = {5, 5, 5};
      kuplet = SvxManageCompInterface::Of(source.Part("Cube").Part())->CreateInterface(on_plane);
      EXPECT_TRUE(kuplet);
      if (kuplet) source_kuplet = kuplet->GetInterfaceId();
    }
    ZmoRef<QoxPlane> plate_plane;
    if (with_plate) {
      source.NewPart("Plate").Import(solids::Box({0, 0, 0}, {2, 2, 1}));
      plate_path = source.Place("Plate", {0, 0, 30});
      plate_plane = QoxSketchUtil::NewWorkPlane(source.Part("Plate").Fragment(),
                                                {{0, 0, 1}, ZuGeVector3d::kZAxis});
      EXPECT_TRUE(solids::Ok(source.Part("Plate").Recompute()));
    }
    ZmoRef<QoxReal> parameter;
    if (with_parameter) {
      EXPECT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"12", source.Part("Cube").Fragment(), kQoxDistance,
                                                L"Depth", parameter)
                      .Succeeded());
    }
    EXPECT_TRUE(solids::Ok(source.Part("Cube").Recompute()));
    EXPECT_TRUE(solids::Ok(source.Recompute()));
    const std::map<QoxPassiveOccPath, DerivedState> states =
        stored_states = {{cube, kJoin}, {bar, kCut}, {pin, pin_boxed ? kBoundingBox : kJoin}};
    derive.emplace(target, source.Assembly(), [&](TvxRootDANode& root) {
      root.SetMSB(false);
      root.SetRMM(reduced_memory);
      for (const auto& [path, state] : states) root.FindBodyNode(path)->SetState(state);
      if (own_plane) {
        const TvxAllowNonShared allow(root);
        ASSERT_TRUE(root.GetPrimaryOthersFolder()->Setup());
        root.GetPrimaryOthersKey()->FindSrcKeyOf(own_plane)->GetParent()->SetState(kDerived);
        root.GetPrimaryOthersKey()->FindSrcKeyOf(own_sketch)->GetParent()->SetState(kDerived);
      }
      if (!with_plane) return;
      const TvxAllowNonShared allow(root);
      const TvxDerivedCompSrcKey* objects = root.GetPrimaryOthersKey()->FindCompKeyOf(cube);
      ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*objects->GetParent()).Setup());
      objects->FindSrcKeyOf(plane)->GetParent()->SetState(kDerived);
      objects->FindSrcKeyOf(sketch)->GetParent()->SetState(kDerived);
      if (kuplet) objects->FindSrcKeyOf(kuplet->GetNode())->GetParent()->SetState(kDerived);
      if (parameter) objects->FindSrcKeyOf(parameter)->GetParent()->SetState(kDerived);
    });
    if (plate_plane) {
      // Left out in a second edit, which keeps the ids of the first.
      derive->Edit([&](TvxRootDANode& root) {
        root.FindBodyNode(plate_path)->SetState(kExcluded);
        const TvxAllowNonShared allow(root);
        const TvxDerivedCompSrcKey* objects = root.GetPrimaryOthersKey()->FindCompKeyOf(plate_path);
        ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*objects->GetParent()).Setup());
        objects->FindSrcKeyOf(plate_plane)->GetParent()->SetState(kDerived);
      });
      const auto derived = derive->TargetOf<QoxPlane>(plate_plane);
      EXPECT_TRUE(derived);
      if (derived) plate_plane_ids = {plate_plane->GetNodeId(), derived->GetNodeId()};
    }
    EXPECT_TRUE(solids::Ok(target.Result()));
    if (with_plane) {
      const auto derived_plane = derive->TargetOf<QoxPlane>(plane);
      EXPECT_TRUE(derived_plane);
      if (derived_plane) plane_id = derived_plane->GetNodeId();
      const auto derived_sketch = derive->TargetOf<QoxPlanarSketch>(sketch);
      EXPECT_TRUE(derived_sketch);
      if (derived_sketch) {
        sketch_id = derived_sketch->GetNodeId();
        sketch_geometries = derived_sketch->GetGeometries().size();
      }
      for (const auto& geometry : sketch->GetGeometries())
        if (const auto derived = derive->TargetOf<QoxGeometry2>(geometry))
          sketch_geometry_ids[geometry->GetNodeId()] = derived->GetNodeId();
      source_sketch_id = sketch->GetNodeId();
      if (parameter) {
        const auto derived = derive->TargetOf<QoxReal>(parameter);
        EXPECT_TRUE(derived);
        if (derived) parameter_ids = {parameter->GetNodeId(), derived->GetNodeId()};
      }
      if (block) {
        const auto derived_block = derive->TargetOf<QoxSketchRigidSetDef>(block);
        EXPECT_TRUE(derived_block);
        if (derived_block) block_ids = {block->GetNodeId(), derived_block->GetNodeId()};
      }
    }
    if (kuplet) {
      QoxInterfaceIds ids;
      SvxQueryCompInterface::Of(target.Part())->GetAllInterfaceIds(ids, true);
      EXPECT_EQ(ids.size(), 1u);
      if (!ids.empty()) target_kuplet = ids.front();
    }
    fresh_volume = solids::Volume(Body()->GetModelerBody());
    if (own_plane) {
      const auto derived = derive->TargetOf<QoxPlane>(own_plane);
      EXPECT_TRUE(derived);
      if (derived) {
        own_plane_ids = {own_plane->GetNodeId(), derived->GetNodeId()};
        own_folder = ZmoCast<QoxDerivedOccDataCollector>(QoxBrowserUtil::GetBrowserParent(derived));
      }
      EXPECT_TRUE(own_folder);
      const auto derived_sketch = derive->TargetOf<QoxPlanarSketch>(own_sketch);
      EXPECT_TRUE(derived_sketch);
      if (derived_sketch) {
        own_sketch_ids = {own_sketch->GetNodeId(), derived_sketch->GetNodeId()};
        own_sketch_geometries = derived_sketch->GetGeometries().size();
      }
      for (const auto& geometry : own_sketch->GetSketch()->GetGeometries())
        if (const auto copy = derive->TargetOf<QoxGeometry2>(geometry))
          own_sketch_geometry_ids[geometry->GetNodeId()] = copy->GetNodeId();
    }

    const auto assembly = Assembly();
    if (const auto shared = assembly->GetReducedMemoryBodyNode()) {
      shared_folder = shared;
      const auto feature = ZmoCast<QoxDerivedOccFeature>(shared->GetDerivedOccFeature());
      EXPECT_TRUE(feature);
      shared_feature_id = feature->GetNodeId();
      feature->SetKeyBuilder({});
      shared->SetKeyBuilder({});
      folder_mark = Zmo::New<QoxBody>(target.Part(), target.Fragment());
    }
    for (const auto& feature : assembly->GetOccurrenceFeatures()) {
      const auto occurrence_feature = ZmoCast<QoxDerivedOccFeature>(feature);
      const auto key = occurrence_feature->GetKeyBuilder();
      if (!key) continue;  // the feature of the shared body
      const QoxPassiveOccPath path = key->GetOccKey()->GetSrcPath();
      feature_ids[path] = feature->GetNodeId();
      labels[path] = feature->GetBrowserLabel();
      OldOccurrence old;
      old.occurrence = Zmo::New<QoxStoredOccurrence>(target.Part(),
                                                     ZmoRef<QoxComponent>(source.Assembly()), path);
      old.record = Zmo::New<QoxDerivedOccInfo>(target.Part());
      old.record->source_root = source.Assembly();
      old.record->path = path;
      old.record->boolean_op = {OldBoolType(states.at(path)), 0x100, 0x1000};
      old.record->occ_feature = feature;
      old.cached_body = key->GetCachedBody();
      if (old.cached_body) cached_body_ids[path] = old.cached_body->GetNodeId();
      if (const auto found = QoxOccurrenceUtil::GetOccurrence(source.Assembly(), path))
        old.component = found->GetComponent();
      if (path == cube && plane_id != 0) {
        // What the occurrence brought besides its bodies, keyed by the source of each object.
        cube_objects = Zmo::New<QoxDerivedInfoPerOcc>(target.Part());
        const auto source_key = Zmo::New<QoxSourceKey>(
            target.Part(), QoxNodeRef(Copier()->GetCompDef(), cube, plane->GetNodeId()));
        cube_objects->object_node_ids[source_key] = plane_id;
        const auto source_of = [&](uint32_t id) {
          return Zmo::New<QoxSourceKey>(target.Part(),
                                        QoxNodeRef(Copier()->GetCompDef(), cube, id));
        };
        cube_objects->object_node_ids[source_of(source_sketch_id)] = sketch_id;
        if (block_ids.first != 0)
          cube_objects->object_node_ids[source_of(block_ids.first)] = block_ids.second;
        if (parameter_ids.first != 0)
          cube_objects->object_node_ids[source_of(parameter_ids.first)] = parameter_ids.second;
        for (const auto& [source_id, derived_id] : sketch_geometry_ids)
          cube_objects->sketch2d_node_ids[source_of(source_id)] = derived_id;
        if (!source_kuplet.IsNil())
          cube_objects->kuplet_interfaces[source_kuplet.GetGUID()] = {target_kuplet.GetGUID(), 0};
        cube_objects->derived_collector = assembly;
        cube_occurrence = old.occurrence;
      }
      occurrences.push_back(old);
      if (const auto folder = key->GetOccCollector()) folder->SetKeyBuilder({});
      occurrence_feature->SetKeyBuilder({});
    }
    if (plate_plane_ids.first != 0) {
      // It has no record of its bodies, only one of its other objects.
      const auto plate = Zmo::New<QoxStoredOccurrence>(
          target.Part(), ZmoRef<QoxComponent>(source.Assembly()), plate_path);
      const auto objects = Zmo::New<QoxDerivedInfoPerOcc>(target.Part());
      objects->object_node_ids[Zmo::New<QoxSourceKey>(
          target.Part(), QoxNodeRef(Copier()->GetCompDef(), plate_path, plate_plane_ids.first))] =
          plate_plane_ids.second;
      objects->derived_collector = assembly;
      more_objects.emplace_back(plate, objects);
    }
    // The old copier had no tree of entities.
    const auto copier = Copier();
    const auto root_ent = copier->GetRootEnt();
    copier->SetRootEnt({});
    Zmo::Destroy(root_ent);
  }

  ZmoRef<QoxDerivedAssembly> Assembly() const {
    for (const auto& assembly : target.Fragment()->GetNodesOf<QoxDerivedAssembly>())
      return assembly;
    return nullptr;
  }
  ZmoRef<QoxDerivedAssemblyCopier> Copier() const {
    const auto assembly = Assembly();
    return assembly ? assembly->GetDerivedAssemblyCopier() : nullptr;
  }
  ZmoRef<QoxBody> Body() const { return target.Part()->GetStoredSolidBody(); }

  // The occurrence records, then the cached bodies, by occurrence.
  void LayOccurrenceMaps(OldRecord& r) const {
    const auto count = static_cast<uint32_t>(occurrences.size());
    r.MapHead(count);
    for (const OldOccurrence& old : occurrences) r.Ref(old.occurrence).Ref(old.record);
    r.MapHead(count);
    for (const OldOccurrence& old : occurrences) r.Ref(old.occurrence).Ref(old.cached_body);
  }

  // Records the derived work plane as made from the cube's node of that id.
  void RecordPlaneAsFromSource(uint32_t source_id) {
    auto& objects = cube_objects->object_node_ids;
    std::erase_if(objects, [&](const auto& entry) { return entry.second == plane_id; });
    objects[Zmo::New<QoxSourceKey>(
        target.Part(), QoxNodeRef(Copier()->GetCompDef(), cube_path, source_id))] = plane_id;
  }

  // Leaves the pin out, as the boolean types that no state stands for do, beside a record of its
  // other objects, which `objects_of_pin` fills in.
  void LeavePinOut(const std::function<void(QoxDerivedInfoPerOcc&)>& objects_of_pin) {
    constexpr uint16_t kLeftOut = 4;
    for (OldOccurrence& occurrence : occurrences) {
      if (occurrence.record->path != pin_path) continue;
      occurrence.record->boolean_op = {kLeftOut, 0x100, 0x1000};
      const auto objects = Zmo::New<QoxDerivedInfoPerOcc>(target.Part());
      objects->derived_collector = Assembly();
      objects_of_pin(*objects);
      more_objects.emplace_back(occurrence.occurrence, objects);
    }
  }

  // Saves the copier as revision 10 and the collector as revision 11 wrote them, and opens the
  // target again. The collector may be older: revision 3 kept its copier, label and option words
  // A and B, 4 and 5 a design view besides, 6 only the design view.
  void SaveAsOfTheLastOldRelease(uint16_t collector_revision = 11) {
    target.SaveAndReload(LastOldReleaseOptions(collector_revision));
  }
  ZmoSaveOptions LastOldReleaseOptions(uint16_t collector_revision = 11) {
    ZmoSaveOptions options;
    if (features_of_the_first_architecture) LayFeaturesOfTheFirstArchitecture(options);
    options.LayRecord<QoxDerivedAssemblyCopier>(10, [&](QoxDerivedAssemblyCopier&, ZmoStream& out) {
      OldRecord r(out);
      LayOccurrenceMaps(r);
      r.MapHead(static_cast<uint32_t>(more_objects.size() + (cube_objects ? 1 : 0)));
      if (cube_objects) r.Ref(cube_occurrence).Ref(cube_objects);
      for (const auto& [occurrence, objects] : more_objects) r.Ref(occurrence).Ref(objects);
      r.U16(0);  // no colours
      // The node ids that the cube's component kept: source 5 is target 9.
      for (const OldOccurrence& old : occurrences)
        if (old.record->path == cube_path) r.U16(1).Ref(old.occurrence).MapHead(1).U32(5).U32(9);
      r.U16(0).U16(0x1101);  // the boolean of the derive: join, one body
      r.Ref({});             // the reference of that revision
    });
    options.LayRecord<QoxDerivedAssembly>(
        collector_revision, [&, collector_revision](QoxDerivedAssembly& assembly, ZmoStream& out) {
          OldRecord r(out);
          if (collector_revision == 11) {
            r.Double(0).Double(0).Double(0).Double(0).U32(0);
            return;
          }
          if (collector_revision <= 5) {
            r.Ref(assembly.GetDerivedCopier()).Text(assembly.GetLabel()).I32(0).I32(0);
            r.Guid(WyxGUID("{4B1D2C3E-5F60-4718-9A2B-3C4D5E6F7081}"));
            if (collector_revision == 3) return;
          }
          r.Text(L"");
        });
    if (shared_folder) {
      options.LayRecord<QoxDerivedOccDataCollector>(
          1, [&](QoxDerivedOccDataCollector& folder, ZmoStream& out) {
            OldRecord(out)
                .Text(folder.GetName())
                .Ref(&folder == shared_folder.Peek() ? folder_mark : nullptr);
          });
    }
    return options;
  }

  // The features of the first architecture held the copier, a state of their occurrence and the
  // body, in that order. A stored list holds states only, so the copier's place is empty here.
  void LayFeaturesOfTheFirstArchitecture(ZmoSaveOptions& options) {
    for (const auto& feature : Assembly()->GetOccurrenceFeatures()) {
      const ZmoRef<QoxState> body = feature->GetStates().front();
      feature->SetState(0, nullptr);
      feature->SetState(1, target.New<QoxReal>(0.0));
      feature->SetState(2, body);
    }
    options.LayRecord<QoxDerivedOccFeature>(2, [](QoxDerivedOccFeature& feature, ZmoStream& out) {
      OldRecord(out).Text(feature.GetName()).U16(0).U16(0x1101);  // and its boolean
    });
  }

  // Saves the copier as revision 10 wrote it and the collector as revision 8 did, when the features
  // stood under the derive beside the folders of their occurrences, and opens the target.
  void SaveAsOfTheFoldersBesideFeatures() {
    const auto assembly = Assembly();
    // Only the record of the objects of each occurrence knew its folder.
    std::vector<std::pair<ZmoRef<QoxStoredOccurrence>, ZmoRef<QoxDerivedInfoPerOcc>>> folders;
    for (const auto& folder : assembly->GetOccurrenceDataCollectors()) {
      const auto feature = folder->GetDerivedOccFeature();
      if (!feature) continue;
      for (const OldOccurrence& old : occurrences) {
        if (old.record->occ_feature != ZmoRef<QoxNode>(feature)) continue;
        const auto record = Zmo::New<QoxDerivedInfoPerOcc>(target.Part());
        record->derived_collector = assembly;
        record->occ_collector = folder;
        folders.emplace_back(old.occurrence, record);
      }
      folder->RemoveChild(feature);
      QoxBrowserUtil::DoReorderSurgery(feature, assembly, QoxBrowserUtil::kLastChild);
      assembly->AddChild(feature);
    }
    ZmoSaveOptions options;
    options.LayRecord<QoxDerivedAssemblyCopier>(10, [&](QoxDerivedAssemblyCopier&, ZmoStream& out) {
      OldRecord r(out);
      LayOccurrenceMaps(r);
      r.MapHead(static_cast<uint32_t>(folders.size()));
      for (const auto& [occurrence, record] : folders) r.Ref(occurrence).Ref(record);
      r.U16(0).U16(0).U16(0).U16(0x1101).Ref({});
    });
    options.LayRecord<QoxDerivedAssembly>(8, [](QoxDerivedAssembly&, ZmoStream& out) {
      OldRecord(out).Text(L"").Double(0).Double(0).Double(0).Double(0).U32(0);
    });
    target.SaveAndReload(options);
  }

  // Saves the copier as revision 10 wrote it and the collector as revision 2 did, when the objects
  // that the assembly itself brought stood under the derive and the features bore labels of their
  // own, and opens the target.
  void SaveAsOfTheOwnObjectsUnderTheDerive() {
    const auto assembly = Assembly();
    const auto plane = target.Fragment()->GetNode(own_plane_ids.second);
    EXPECT_TRUE(plane && own_folder);
    if (plane && own_folder) {
      own_folder->RemoveChild(plane);
      QoxBrowserUtil::DoReorderSurgery(plane, assembly, QoxBrowserUtil::kLastChild);
      assembly->AddChild(plane);
      QoxBrowserUtil::RemoveFromBrowser(own_folder);
      Zmo::Destroy(own_folder);
    }
    const auto own = Zmo::New<QoxDerivedInfoPerOcc>(target.Part());
    own->derived_collector = assembly;
    const auto own_source = [&](uint32_t id) {
      return Zmo::New<QoxSourceKey>(target.Part(), QoxNodeRef(Copier()->GetCompDef(), {}, id));
    };
    own->object_node_ids[own_source(own_plane_ids.first)] = own_plane_ids.second;
    own->object_node_ids[own_source(own_sketch_ids.first)] = own_sketch_ids.second;
    for (const auto& [source_id, derived_id] : own_sketch_geometry_ids)
      own->sketch2d_node_ids[own_source(source_id)] = derived_id;
    for (const auto& feature : assembly->GetOccurrenceFeatures())
      feature->SetBrowserLabel(L"Old " + feature->GetBrowserLabel());
    ZmoSaveOptions options;
    options.LayRecord<QoxDerivedAssemblyCopier>(10, [&](QoxDerivedAssemblyCopier&, ZmoStream& out) {
      OldRecord r(out);
      LayOccurrenceMaps(r);
      r.MapHead(1).Ref({}).Ref(own);
      r.U16(0).U16(0).U16(0).U16(0x1101).Ref({});
    });
    options.LayRecord<QoxDerivedAssembly>(2, [](QoxDerivedAssembly& assembly, ZmoStream& out) {
      OldRecord r(out);
      r.Ref(assembly.GetDerivedCopier()).Text(assembly.GetLabel()).I32(0).I32(0);
      r.Guid(WyxGUID("{4B1D2C3E-5F60-4718-9A2B-3C4D5E6F7081}"));
    });
    target.SaveAndReload(options);
  }

  // Saves the copier and the collector as revision 1 wrote them, when the collector kept its
  // copier and options itself and the copier had no transform constraint, and opens the target.
  // At revision 0 the copier kept its cached bodies by component, and the occurrence records knew
  // no occurrence and kept boolean type and scope in one byte.
  void SaveAsOfTheFirstReleases(uint16_t revision, FirstReleases as = {}) {
    const bool without_source = as.without_source;
    Copier()->SetDerivedTransform({});
    // Nor were there folders for the occurrences: the features stood under the derive.
    const auto assembly = Assembly();
    for (const auto& folder : assembly->GetOccurrenceDataCollectors()) {
      for (const auto& child : folder->GetChildren()) {
        folder->RemoveChild(child);
        QoxBrowserUtil::DoReorderSurgery(child, assembly, QoxBrowserUtil::kLastChild);
        assembly->AddChild(child);
      }
      QoxBrowserUtil::RemoveFromBrowser(folder);
      Zmo::Destroy(folder);
    }
    EXPECT_TRUE(assembly->GetOccurrenceDataCollectors().empty());
    if (as.body_folders) {
      for (const auto& feature : assembly->GetOccurrenceFeatures()) {
        const auto body_folder = target.New<QoxDerivedBodyCollector>();
        assembly->AddChild(body_folder);
        body_folder->AddChild(feature);
      }
      EXPECT_TRUE(assembly->GetOccurrenceFeatures().empty()) << "none stands under the derive";
    }
    ZmoSaveOptions options;
    options.LayRecord<QoxDerivedAssemblyCopier>(
        revision, [&](QoxDerivedAssemblyCopier& copier, ZmoStream& out) {
          OldRecord r(out);
          r.Ref(without_source ? nullptr : copier.GetCompDef()).Ref(copier.GetDerivedCollector());
          if (revision == 2) {
            LayOccurrenceMaps(r);
            r.MapHead(0);  // no other objects
            return;
          }
          if (revision > 0) return LayOccurrenceMaps(r);
          r.MapHead(static_cast<uint32_t>(occurrences.size()));
          for (const OldOccurrence& old : occurrences) r.Ref(old.occurrence).Ref(old.record);
          r.MapHead(static_cast<uint32_t>(occurrences.size()));
          for (const OldOccurrence& old : occurrences) r.Ref(old.component).Ref(old.cached_body);
        });
    // At revision 2 the occurrence records kept the colours of their occurrences themselves.
    if (revision == 2) {
      options.LayRecord<QoxDerivedOccInfo>(4, [&](QoxDerivedOccInfo& info, ZmoStream& out) {
        OldRecord r(out);
        r.Ref(info.source_root).U16(0).VectorHead(static_cast<uint32_t>(info.path.size()));
        for (const uint32_t id : info.path) r.U32(id);
        const QoxDerivedBooleanOp& op = info.boolean_op;
        r.Matrix(info.transform).U16(0);
        r.U16(static_cast<uint16_t>(op.GetBoolType() | op.GetScope() | op.GetStyleType()));
        const auto color = colors.find(info.path);
        r.Ref(info.occ_feature).Bool(true).Text(color != colors.end() ? color->second : L"");
      });
    }
    if (revision == 0) {
      options.LayRecord<QoxDerivedOccInfo>(0, [](QoxDerivedOccInfo& info, ZmoStream& out) {
        OldRecord r(out);
        const QoxDerivedBooleanOp& op = info.boolean_op;
        r.Ref({}).Matrix(info.transform).U16(0);
        r.U16(static_cast<uint16_t>(op.GetBoolType() | op.GetScope() >> 4)).Ref(info.occ_feature);
      });
    }
    options.LayRecord<QoxDerivedAssembly>(
        revision, [](QoxDerivedAssembly& assembly, ZmoStream& out) {
          OldRecord r(out);
          r.Ref(assembly.GetDerivedCopier()).Text(assembly.GetLabel()).I32(0).I32(0);
          r.Guid(WyxGUID("{4B1D2C3E-5F60-4718-9A2B-3C4D5E6F7081}"));
        });
    target.SaveAndReload(options);
  }

  TestAssembly source;
  std::optional<TestAssembly> inner;  // that holds the pin
  TestPart target{"Target.qzk", source.Folder()};
  std::optional<TestAssemblyDerive> derive;
  QoxPassiveOccPath bar, pin_path, cube_path, inner_path, plate_path;
  std::pair<uint32_t, uint32_t> plate_plane_ids;  // the plate's plane and the derived one
  double fresh_volume = 0;
  std::map<QoxPassiveOccPath, uint32_t> feature_ids;
  std::map<QoxPassiveOccPath, DerivedState> stored_states;  // what each occurrence's bodies did
  std::map<QoxPassiveOccPath, std::wstring> labels;
  std::map<QoxPassiveOccPath, std::wstring> colors;  // that revision 2 stored
  uint32_t plane_id = 0;
  std::pair<uint32_t, uint32_t> own_plane_ids;  // the assembly's plane and the derived one
  ZmoRef<QoxDerivedOccDataCollector> own_folder;
  std::pair<uint32_t, uint32_t> own_sketch_ids;  // the assembly's sketch and the derived one
  size_t own_sketch_geometries = 0;
  std::map<uint32_t, uint32_t> own_sketch_geometry_ids;  // source geometry -> derived geometry
  QoxInterfaceId source_kuplet, target_kuplet;
  ZmoRef<QoxRigidSetInstance2> source_instance;
  std::pair<uint32_t, uint32_t> block_ids;      // the source block and the derived one
  std::pair<uint32_t, uint32_t> parameter_ids;  // the source parameter and the derived one
  uint32_t source_sketch_id = 0, sketch_id = 0;
  size_t sketch_geometries = 0;
  std::map<uint32_t, uint32_t> sketch_geometry_ids;  // source geometry -> derived geometry
  std::map<QoxPassiveOccPath, uint32_t> cached_body_ids;
  ZmoRef<QoxDerivedOccDataCollector> shared_folder;
  uint32_t shared_feature_id = 0;
  ZmoRef<QoxBody> folder_mark;
  ZmoRef<QoxDerivedInfoPerOcc> cube_objects;
  ZmoRef<QoxStoredOccurrence> cube_occurrence;
  // Records of other occurrences' objects, that a test adds.
  std::vector<std::pair<ZmoRef<QoxStoredOccurrence>, ZmoRef<QoxDerivedInfoPerOcc>>> more_objects;
  std::vector<OldOccurrence> occurrences;
  bool features_of_the_first_architecture = false;
};

TEST(OlderAssemblyDeriveUpgrade, RebuildsTheDeriveOnTheFeaturesThatTheDocumentHolds) {
  enum Layout { kLastOld, kFirst, kOldest };
  for (const Layout layout : {kLastOld, kFirst, kOldest}) {
    const bool first_releases = layout != kLastOld;
    SCOPED_TRACE(layout == kLastOld ? "as the last old release stored it"
                 : layout == kFirst ? "as the first releases did"
                                    : "as the oldest did");
    OldAssemblyDerive old({.with_plane = !first_releases, .pin_boxed = layout != kOldest});
    EXPECT_DOUBLE_EQ(old.fresh_volume, 840);
    bool packets_left = true;
    const ZmoLoadHook after_migrators(ZmoLoadPhase::kMigrated, [&](ZmoSegment&) {
      packets_left = ZmoMigrationPacket::GetManager().Size() != 0;
      return WyxResult();
    });
    if (first_releases)
      old.SaveAsOfTheFirstReleases(layout == kOldest ? 0 : 1);
    else
      old.SaveAsOfTheLastOldRelease();
    EXPECT_FALSE(packets_left);

    const auto assembly = old.Assembly();
    ASSERT_TRUE(assembly && old.Copier());
    EXPECT_TRUE(assembly->GetFailures().empty());
    // The collector stored no fillet limit; it takes that of a new derive.
    EXPECT_EQ(assembly->Shrinkwrap().max_fillet_radius, 10.0);
    // The first releases had no transform constraint: the copier has one of scale 1 now.
    if (layout != kOldest) {
      ASSERT_TRUE(old.Copier()->GetDerivedTransform());
      EXPECT_EQ(old.Copier()->GetDerivedTransform()->GetMatrix(), ZuGeMatrix3d());
    }
    std::map<DerivedState, int> states;
    for (const auto& [path, id] : old.feature_ids) {
      const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
      ASSERT_TRUE(feature && feature->GetKeyBuilder()) << "the feature of each occurrence stays";
      ++states[feature->GetKeyBuilder()->GetState()];
      EXPECT_EQ(feature->GetKeyBuilder()->GetState(), old.stored_states.at(path))
          << "each occurrence does what its own record said";
      EXPECT_EQ(feature->GetBrowserLabel(), old.labels.at(path));
      // The body that the old derive cached for the occurrence, found by component in the oldest.
      const auto cached = feature->GetKeyBuilder()->GetCachedBody();
      ASSERT_TRUE(cached);
      EXPECT_EQ(cached->GetNodeId(), old.cached_body_ids.at(path));
    }
    const std::map<DerivedState, int> stored =
        layout == kOldest ? std::map<DerivedState, int>{{kJoin, 2}, {kCut, 1}}
                          : std::map<DerivedState, int>{{kJoin, 1}, {kCut, 1}, {kBoundingBox, 1}};
    EXPECT_EQ(states, stored);
    EXPECT_TRUE(solids::Ok(old.target.Recompute()));
    EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
    EXPECT_EQ(old.Assembly()->GetOccurrenceFeatures().size(), 3u) << "and no other is made";
    // Each feature stands in the folder of its occurrence, as a fresh derive puts it.
    const auto folders = old.Assembly()->GetOccurrenceDataCollectors();
    EXPECT_EQ(folders.size(), 3u);
    for (const auto& folder : folders) EXPECT_TRUE(folder->GetDerivedOccFeature());
    if (!first_releases) {
      // The cube's component keeps the node ids that the old derive kept for it.
      const auto key = ZmoCast<QoxBodyOccKeyBuilder>(
          old.Copier()->GetPrimaryKey()->FindCompKeyOf(old.cube_path));
      ASSERT_TRUE(key);
      EXPECT_EQ(key->GetMaintainedIdMap(), (QoxDerivedCompKeyBuilder::MaintainedIds{{5, 9}}));
      // The plane stays, with its id, and the derive knows it as its own.
      const auto plane = ZmoCast<QoxPlane>(old.target.Fragment()->GetNode(old.plane_id));
      ASSERT_TRUE(plane);
      EXPECT_TRUE(old.Copier()->FindSrcKeyOf(plane));
      EXPECT_EQ(old.target.Fragment()->GetNodesOf<QoxPlane>().size(), 1u);
      // So does the sketch, with the geometry that it had and no copies of it.
      const auto sketch = ZmoCast<QoxPlanarSketch>(old.target.Fragment()->GetNode(old.sketch_id));
      ASSERT_TRUE(sketch);
      EXPECT_TRUE(old.Copier()->FindSrcKeyOf(sketch));
      EXPECT_EQ(old.sketch_geometry_ids.size(), 3u);
      EXPECT_EQ(sketch->GetGeometries().size(), old.sketch_geometries);
      for (const auto& [source_id, derived_id] : old.sketch_geometry_ids)
        EXPECT_TRUE(old.target.Fragment()->GetNode(derived_id));
    }
    // The derive's dialog shows what the old records said.
    const auto tree = old.derive->Reopen();
    EXPECT_EQ(tree->FindBodyNode(old.bar)->GetState(), kCut);

    old.source.Part("Bar").Reimport(old.source.Part("Bar").Part()->GetStoredSolidBody(),
                                    solids::Box({2.5, 2.5, -5}, {7.5, 7.5, 15}));
    EXPECT_TRUE(solids::Ok(old.source.Recompute()));
    EXPECT_TRUE(solids::Ok(old.target.Recompute()));
    EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {750, 10}));
  }
}

// A feature of the first architecture keeps its body as its one state; what stood for its
// occurrence goes with the upgrade.
TEST(OlderAssemblyDeriveUpgrade, KeepsTheBodyOfAnOldFeatureAndDropsTheStateOfItsOccurrence) {
  OldAssemblyDerive old({});
  const size_t reals = old.target.Fragment()->GetNodesOf<QoxReal>().size();
  old.features_of_the_first_architecture = true;
  old.SaveAsOfTheLastOldRelease();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly);
  EXPECT_TRUE(assembly->GetFailures().empty());
  EXPECT_EQ(old.target.Fragment()->GetNodesOf<QoxReal>().size(), reals);
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature && feature->GetKeyBuilder());
    EXPECT_EQ(feature->GetKeyBuilder()->GetCopier(), ZmoRef<QoxDerivedCopier>(old.Copier()));
    EXPECT_EQ(feature->GetName(), old.labels.at(path));
    ASSERT_FALSE(feature->GetStates().empty());
    EXPECT_TRUE(ZmoIs<QoxBody>(feature->GetStates().front()));
    for (size_t i = 1; i < feature->GetStates().size(); ++i)
      EXPECT_TRUE(!feature->GetStates()[i] || feature->GetStates()[i]->IsNull());
  }
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// A derive as the first releases left it: no transform constraint, no tree, no folders, and for
// each occurrence a record and the cached body. The copier lays the records at revision 1.
class FirstReleaseDerive {
 public:
  // Every occurrence joined into one body.
  FirstReleaseDerive(TestPart& target, const ZmoRef<QoxComponent>& source,
                     const std::vector<QoxPassiveOccPath>& joined)
      : derive_(target, source, [&](TvxRootDANode& root) {
          root.SetMSB(false);
          for (const auto& path : joined) root.FindBodyNode(path)->SetState(DerivedState::kJoin);
        }) {
    const auto assembly = ZmoCast<QoxDerivedAssembly>(derive_.Collector());
    for (const auto& feature : assembly->GetOccurrenceFeatures()) {
      const auto occurrence_feature = ZmoCast<QoxDerivedOccFeature>(feature);
      const auto key = occurrence_feature->GetKeyBuilder();
      const QoxPassiveOccPath path = key->GetOccKey()->GetSrcPath();
      const auto record = Zmo::New<QoxDerivedOccInfo>(target.Part());
      record->source_root = source;
      record->path = path;
      record->occ_feature = feature;
      occurrences_.push_back({Zmo::New<QoxStoredOccurrence>(target.Part(), source, path), record,
                              key->GetCachedBody()});
      if (const auto folder = key->GetOccCollector()) {
        folder->RemoveChild(feature);
        QoxBrowserUtil::DoReorderSurgery(feature, assembly, QoxBrowserUtil::kLastChild);
        assembly->AddChild(feature);
        QoxBrowserUtil::RemoveFromBrowser(folder);
        Zmo::Destroy(folder);
      }
      occurrence_feature->SetKeyBuilder({});
    }
    const auto copier = derive_.Copier();
    copier->SetDerivedTransform({});
    const auto root_ent = copier->GetRootEnt();
    copier->SetRootEnt({});
    Zmo::Destroy(root_ent);
  }

  const TestAssemblyDerive& Derive() const { return derive_; }
  void Lay(OldRecord& r) const {
    const auto copier = derive_.Copier();
    r.Ref(copier->GetCompDef()).Ref(copier->GetDerivedCollector());
    r.MapHead(static_cast<uint32_t>(occurrences_.size()));
    for (const auto& [occurrence, record, body] : occurrences_) r.Ref(occurrence).Ref(record);
    r.MapHead(static_cast<uint32_t>(occurrences_.size()));
    for (const auto& [occurrence, record, body] : occurrences_) r.Ref(occurrence).Ref(body);
  }

 private:
  TestAssemblyDerive derive_;
  std::vector<std::tuple<ZmoRef<QoxStoredOccurrence>, ZmoRef<QoxDerivedOccInfo>, ZmoRef<QoxBody>>>
      occurrences_;
};

// Two derives that the first releases left in one part are upgraded alike: each gets a transform of
// scale 1 and no mirror, and folders for its features, and is rebuilt on the bodies that it made.
TEST(OlderAssemblyDeriveUpgrade, UpgradesEachOfTwoOldDerivesOfAPartAlike) {
  TestAssembly source;
  const std::vector<QoxPassiveOccPath> joined{
      source.PlaceNew("Cube", solids::Box({0, 0, 0}, {10, 10, 10})),
      source.PlaceNew("Bar", solids::Box({10, 0, 0}, {20, 2, 2}))};
  ASSERT_TRUE(solids::Ok(source.Recompute()));
  TestPart target{"Target.qzk", source.Folder()};
  const FirstReleaseDerive first(target, source.Assembly(), joined);
  const FirstReleaseDerive second(target, source.Assembly(), joined);
  // Each derive joins the cube and the bar flush with two of its faces into a body of its own.
  const auto bodies = target.Part()->GetSolidBodies();
  ASSERT_EQ(bodies.size(), 2u);
  // What a fresh derive labelled them, by their node ids.
  std::map<uint32_t, std::wstring> features;
  for (const auto* old : {&first, &second})
    for (const auto& feature :
         ZmoCast<QoxDerivedAssembly>(old->Derive().Collector())->GetOccurrenceFeatures())
      features[feature->GetNodeId()] = feature->GetBrowserLabel();
  ASSERT_EQ(features.size(), 4u);
  ZmoSaveOptions options;
  options.LayRecord<QoxDerivedAssemblyCopier>(
      1, [&](QoxDerivedAssemblyCopier& copier, ZmoStream& out) {
        OldRecord r(out);
        (ZmoRef<QoxDerivedCopier>(&copier) == first.Derive().Copier() ? first : second).Lay(r);
      });
  // The collector kept its copier, label and option words itself; the second word's 0x4 merges
  // the faces of the bodies that it joins.
  options.LayRecord<QoxDerivedAssembly>(1, [](QoxDerivedAssembly& assembly, ZmoStream& out) {
    OldRecord r(out);
    r.Ref(assembly.GetDerivedCopier()).Text(assembly.GetLabel()).I32(0).I32(0x4);
    r.Guid(WyxGUID("{4B1D2C3E-5F60-4718-9A2B-3C4D5E6F7081}"));
  });
  target.SaveAndReload(options);

  for (const auto* old : {&first, &second}) {
    const auto assembly = ZmoCast<QoxDerivedAssembly>(old->Derive().Collector());
    ASSERT_TRUE(assembly);
    EXPECT_TRUE(assembly->GetFailures().empty());
    for (const auto& feature : assembly->GetOccurrenceFeatures()) {
      ASSERT_TRUE(features.contains(feature->GetNodeId())) << "each feature stays";
      EXPECT_EQ(feature->GetBrowserLabel(), features.at(feature->GetNodeId()));
      EXPECT_EQ(features.erase(feature->GetNodeId()), 1u);
    }
    // Each feature stands in the folder of its occurrence, as a fresh derive puts it.
    const auto folders = assembly->GetOccurrenceDataCollectors();
    EXPECT_EQ(folders.size(), 2u);
    for (const auto& folder : folders) EXPECT_TRUE(folder->GetDerivedOccFeature());
    const auto constraint = old->Derive().Copier()->GetDerivedTransform();
    ASSERT_TRUE(constraint);
    EXPECT_EQ(constraint->GetMatrix(), ZuGeMatrix3d());
  }
  EXPECT_TRUE(features.empty()) << "and no other is made";
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(target.Part()->GetSolidBodies().size(), 2u);
  for (const auto& body : bodies) EXPECT_TRUE(IsStableSolid(target, body, {1040, 9}));
}

// The one body of a reduced-memory derive comes back in its folder, on its feature.
TEST(OlderAssemblyDeriveUpgrade, GivesTheSharedBodyOfAReducedMemoryDeriveItsFolderAndFeature) {
  for (const bool with_source : {true, false}) {
    SCOPED_TRACE(with_source ? "with its source" : "without a source");
    OldAssemblyDerive old({.reduced_memory = true});
    ASSERT_TRUE(old.shared_folder && old.shared_feature_id != 0);
    const uint32_t folder_id = old.shared_folder->GetNodeId();
    if (!with_source) old.Copier()->SetCompDef({});
    old.SaveAsOfTheLastOldRelease();

    const auto folder =
        ZmoCast<QoxDerivedOccDataCollector>(old.target.Fragment()->GetNode(folder_id));
    const auto feature =
        ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(old.shared_feature_id));
    ASSERT_TRUE(folder && feature);
    EXPECT_TRUE(ZmoIs<QoxDARMMFeatKeyBuilder>(folder->GetKeyBuilder()));
    EXPECT_EQ(ZmoRef<QoxDerivedKeyBuilder>(feature->GetKeyBuilder()), folder->GetKeyBuilder());
    EXPECT_EQ(old.Assembly()->GetReducedMemoryBodyNode(), folder);
    EXPECT_TRUE(old.Assembly()->GetFailures().empty());
    EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
    EXPECT_NEAR(solids::Volume(old.Body()->GetModelerBody()), 840, 1e-6);
    // The part holds no copies of the source's bodies: without the source, a compute says so.
    if (!with_source) continue;
    EXPECT_TRUE(solids::Ok(old.target.Recompute()));
    EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
    EXPECT_EQ(old.Assembly()->GetReducedMemoryBodyNode(), folder) << "and no other is made";
  }
}

// A folder of the shared body whose feature is gone still takes the new key builder, and the
// upgrade leaves nothing behind.
TEST(OlderAssemblyDeriveUpgrade, GivesTheSharedBodysFolderItsKeyBuilderWhenItsFeatureIsGone) {
  OldAssemblyDerive old({.reduced_memory = true});
  ASSERT_TRUE(old.shared_folder && old.shared_feature_id != 0);
  const uint32_t folder_id = old.shared_folder->GetNodeId();
  QoxNodeSet doomed;
  doomed.Add(old.target.Fragment()->GetNode(old.shared_feature_id));
  QoxFeatureUtil::DeleteNodes(doomed);
  ASSERT_FALSE(old.target.Fragment()->GetNode(old.shared_feature_id));
  ASSERT_TRUE(old.target.Fragment()->GetNode(folder_id));
  old.SaveAsOfTheLastOldRelease();

  const auto folder =
      ZmoCast<QoxDerivedOccDataCollector>(old.target.Fragment()->GetNode(folder_id));
  ASSERT_TRUE(folder && old.Assembly());
  EXPECT_FALSE(folder->GetDerivedOccFeature());
  const auto key = ZmoCast<QoxDARMMFeatKeyBuilder>(folder->GetKeyBuilder());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetOccCollector(), folder);
  EXPECT_FALSE(key->GetTrgNode());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
}

// The boolean types that no state stands for leave their occurrence out, and its old feature goes.
TEST(OlderAssemblyDeriveUpgrade, LeavesOutAnOccurrenceOfAnotherBooleanType) {
  OldAssemblyDerive old({});
  // The record of its other objects, which it had none of, knew its folder.
  old.LeavePinOut([&](QoxDerivedInfoPerOcc& objects) {
    objects.occ_collector = ZmoCast<QoxDerivedOccDataCollector>(QoxBrowserUtil::GetBrowserParent(
        old.target.Fragment()->GetNode(old.feature_ids.at(old.pin_path))));
  });
  ASSERT_FALSE(old.more_objects.empty());
  ASSERT_TRUE(old.more_objects.back().second->occ_collector);
  ASSERT_EQ(old.Assembly()->GetOccurrenceDataCollectors().size(), 3u);
  old.SaveAsOfTheLastOldRelease();

  ASSERT_TRUE(old.Assembly());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  EXPECT_EQ(old.derive->Reopen()->FindBodyNode(old.pin_path)->GetState(), kExcluded);
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  EXPECT_EQ(old.derive->Reopen()->FindBodyNode(old.pin_path)->GetState(), kExcluded);
  // As in a derive made today that leaves the pin out, it has no feature, nor a folder.
  EXPECT_EQ(old.Assembly()->GetOccurrenceFeatures().size(), 2u);
  EXPECT_FALSE(old.target.Fragment()->GetNode(old.feature_ids.at(old.pin_path)));
  EXPECT_FALSE(old.target.Fragment()->GetNode(old.cached_body_ids.at(old.pin_path)));
  EXPECT_EQ(old.Assembly()->GetOccurrenceDataCollectors().size(), 2u);
}

// An occurrence that a shrinkwrap left out loses its old feature and cached body in the upgrade.
TEST(OlderAssemblyDeriveUpgrade, DropsTheFeatureOfAnOccurrenceThatAShrinkwrapLeftOut) {
  OldAssemblyDerive old({});
  for (OldOccurrence& occurrence : old.occurrences)
    if (occurrence.record->path == old.pin_path)
      occurrence.record->boolean_op.SetExcludeByShrinkwrap(true);
  old.SaveAsOfTheLastOldRelease();
  EXPECT_FALSE(old.target.Fragment()->GetNode(old.feature_ids.at(old.pin_path)));
  EXPECT_FALSE(old.target.Fragment()->GetNode(old.cached_body_ids.at(old.pin_path)));
  for (const auto& [path, id] : old.feature_ids) {
    EXPECT_TRUE(path == old.pin_path || old.target.Fragment()->GetNode(id));
  }
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// A Kuplet that the old derive made stays, and the key builder of its source takes it over.
TEST(OlderAssemblyDeriveUpgrade, HandsTheKupletsThatTheOldDeriveMadeToTheirKeyBuilders) {
  OldAssemblyDerive old({.with_plane = true, .with_kuplet = true});
  ASSERT_FALSE(old.source_kuplet.IsNil());
  ASSERT_FALSE(old.target_kuplet.IsNil());
  // And one whose source is gone since: it is derived no longer, and stops nothing.
  old.cube_objects->kuplet_interfaces[WyxGUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")] = {
      WyxGUID("{1F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"), 0};
  old.SaveAsOfTheLastOldRelease();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly && old.Copier());
  EXPECT_TRUE(assembly->GetFailures().empty());
  const auto component = old.Copier()->GetPrimaryKey()->FindCompKeyOf(old.cube_path);
  ASSERT_TRUE(component);
  const auto folder =
      ZmoCast<QoxDerivedKupletFolderKeyBuilder>(component->FindFolderKey(FolderType::kKuplets));
  ASSERT_TRUE(folder);
  const auto key = folder->FindObjKey(old.source_kuplet);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetTrgId(), old.target_kuplet);
  // The document's services are made anew with each load: asked for each time.
  const auto query = [&] { return SvxQueryCompInterface::Of(old.target.Part()); };
  EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(query()->GetInterfaceNode(old.target_kuplet)));
  const auto kuplets = [&] {
    QoxInterfaceIds ids;
    query()->GetAllInterfaceIds(ids, true);
    return ids;
  };
  EXPECT_EQ(kuplets().size(), 1u);

  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  const QoxInterfaceIds after = kuplets();
  ASSERT_EQ(after.size(), 1u) << "the Kuplet is not made twice";
  const auto plane = ZmoCast<QoxPlane>(query()->GetInterfaceGeometry(after.front()));
  ASSERT_TRUE(plane);
  EXPECT_LT(plane->GetPlane().distanceTo({3, 7, 5}), 1e-9) << "it stands on the derived plane";
}

// A block placed in a sketch stays the one instance that the old derive made, on its key builder.
TEST(OlderAssemblyDeriveUpgrade, HandsTheBlockInstancesOfASketchToTheirKeyBuilders) {
  OldAssemblyDerive old({.with_plane = true, .with_block = true});
  ASSERT_TRUE(old.source_instance);
  ASSERT_NE(old.block_ids.second, 0u);
  const uint32_t source_id = old.source_instance->GetNodeId();
  ASSERT_TRUE(old.sketch_geometry_ids.contains(source_id));
  const uint32_t instance_id = old.sketch_geometry_ids.at(source_id);
  old.SaveAsOfTheLastOldRelease();

  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  const auto fragment = old.target.Fragment();
  const auto sketch = ZmoCast<QoxPlanarSketch>(fragment->GetNode(old.sketch_id));
  ASSERT_TRUE(sketch);
  const auto sketch_key = ZmoCast<QoxSketch2dKeyBuilder>(old.Copier()->FindSrcKeyOf(sketch));
  ASSERT_TRUE(sketch_key);
  const auto instance_key = sketch_key->FindSBInstanceKeyBuilder(source_id);
  ASSERT_TRUE(instance_key) << "the instance is derived with its sketch";
  const auto instance = fragment->GetNode(instance_id);
  ASSERT_TRUE(ZmoIs<QoxRigidSetInstance2>(instance));
  EXPECT_EQ(instance_key->GetTrgNode(), instance);
  const auto block = ZmoCast<QoxSketchRigidSetDef>(fragment->GetNode(old.block_ids.second));
  ASSERT_TRUE(block);
  EXPECT_TRUE(old.Copier()->FindSrcKeyOf(block)) << "and so is its block";

  const auto counts = [&] {
    return std::pair(old.target.Fragment()->GetNodesOf<QoxRigidSetInstance2>().size(),
                     old.target.Fragment()->GetNodesOf<QoxSketchRigidSetDef>().size());
  };
  EXPECT_EQ(counts(), std::pair(size_t{1}, size_t{1}));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  EXPECT_EQ(counts(), std::pair(size_t{1}, size_t{1})) << "nothing is made twice";
  EXPECT_TRUE(old.target.Fragment()->GetNode(instance_id));
  EXPECT_EQ(ZmoCast<QoxPlanarSketch>(old.target.Fragment()->GetNode(old.sketch_id))
                ->GetGeometries()
                .size(),
            old.sketch_geometries);
}

// A parameter that the old derive brought stays the one that it made, on its key builder.
TEST(OlderAssemblyDeriveUpgrade, HandsADerivedParameterToItsKeyBuilder) {
  OldAssemblyDerive old({.with_plane = true, .with_parameter = true});
  ASSERT_NE(old.parameter_ids.second, 0u);
  const size_t reals = old.target.Fragment()->GetNodesOf<QoxReal>().size();
  old.SaveAsOfTheLastOldRelease();

  ASSERT_TRUE(old.Assembly());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  const auto parameter = ZmoCast<QoxReal>(old.target.Fragment()->GetNode(old.parameter_ids.second));
  ASSERT_TRUE(parameter);
  const auto key = old.Copier()->FindSrcKeyOf(parameter);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(parameter));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  EXPECT_EQ(old.target.Fragment()->GetNodesOf<QoxReal>().size(), reals) << "and no copy is made";
  EXPECT_TRUE(old.target.Fragment()->GetNode(old.parameter_ids.second));
}

// An occurrence that the old derive recorded only for its other objects stands where its source
// places it, and so does what it brought.
TEST(OlderAssemblyDeriveUpgrade, PlacesTheObjectsOfAnOccurrenceWhoseBodiesWereLeftOut) {
  OldAssemblyDerive old({.with_plate = true});
  ASSERT_NE(old.plate_plane_ids.second, 0u);
  const auto plane_height = [&] {
    const auto plane =
        ZmoCast<QoxPlane>(old.target.Fragment()->GetNode(old.plate_plane_ids.second));
    return plane ? plane->GetPlane().distanceTo({0, 0, 0}) : -1.0;
  };
  ASSERT_NEAR(plane_height(), 31, 1e-9);
  old.SaveAsOfTheLastOldRelease();

  ASSERT_TRUE(old.Assembly());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  const auto plate = ZmoCast<QoxDerivedCompKeyBuilder>(
      old.Copier()->GetPrimaryKey()->FindCompKeyOf(old.plate_path));
  ASSERT_TRUE(plate);
  EXPECT_EQ(plate->GetTransform(), ZuGeMatrix3d::translation({0, 0, 30}));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_NEAR(plane_height(), 31, 1e-9);
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// Features that stood under the derive go into the folders of their occurrences, and a suppressed
// one has its folder suppressed.
TEST(OlderAssemblyDeriveUpgrade, PutsEachFeatureIntoTheFolderOfItsOccurrence) {
  OldAssemblyDerive old({});
  const auto pin = ZmoCast<QoxDerivedOccFeature>(
      old.target.Fragment()->GetNode(old.feature_ids.at(old.pin_path)));
  ASSERT_TRUE(pin);
  pin->SetDirectlySuppressed();
  old.SaveAsOfTheFoldersBesideFeatures();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly);
  EXPECT_TRUE(assembly->GetFailures().empty());
  const auto children = QoxBrowserUtil::GetBrowserChildren(assembly);
  for (const auto& [path, id] : old.feature_ids) {
    SCOPED_TRACE(old.labels.at(path));
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature);
    const auto folder = feature->GetOccCollector();
    ASSERT_TRUE(folder);
    EXPECT_EQ(ZmoRef<QoxNode>(folder->GetDerivedOccFeature()), ZmoRef<QoxNode>(feature));
    EXPECT_EQ(std::ranges::count(children, ZmoRef<QoxNode>(feature)), 0);
    EXPECT_EQ(folder->IsDirectlySuppressed(), path == old.pin_path);
  }
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// The objects that the assembly itself brought go into a folder of their own, and each feature of
// a derive into one body takes the label of its folder.
TEST(OlderAssemblyDeriveUpgrade, GivesTheAssemblysOwnObjectsAFolderAndTheFeaturesTheirLabels) {
  OldAssemblyDerive old({.with_own_plane = true});
  ASSERT_NE(old.own_plane_ids.second, 0u);
  const std::wstring own_label = old.own_folder ? old.own_folder->GetBrowserLabel() : L"";
  const size_t planes = old.target.Fragment()->GetNodesOf<QoxPlane>().size();
  old.SaveAsOfTheOwnObjectsUnderTheDerive();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly && old.Copier());
  EXPECT_TRUE(assembly->GetFailures().empty());
  const auto plane = ZmoCast<QoxPlane>(old.target.Fragment()->GetNode(old.own_plane_ids.second));
  ASSERT_TRUE(plane);
  const auto folder = ZmoCast<QoxDerivedOccDataCollector>(QoxBrowserUtil::GetBrowserParent(plane));
  ASSERT_TRUE(folder) << "the plane stands in a folder";
  EXPECT_EQ(folder->GetBrowserLabel(), own_label);
  EXPECT_EQ(QoxBrowserUtil::GetBrowserParent(folder), ZmoRef<QoxNode>(assembly));
  EXPECT_TRUE(old.Copier()->FindSrcKeyOf(plane)) << "and the derive knows it as its own";
  EXPECT_EQ(old.target.Fragment()->GetNodesOf<QoxPlane>().size(), planes);
  // The assembly's sketch is derived as the sketch of an assembly, on its geometry.
  const auto sketch =
      ZmoCast<QoxPlanarSketch>(old.target.Fragment()->GetNode(old.own_sketch_ids.second));
  ASSERT_TRUE(sketch);
  EXPECT_TRUE(ZmoIs<QoxAssySketchKeyBuilder>(old.Copier()->FindSrcKeyOf(sketch)));
  EXPECT_TRUE(old.Copier()->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly));
  ASSERT_EQ(old.own_sketch_geometry_ids.size(), 3u);
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature && feature->GetOccCollector());
    EXPECT_EQ(feature->GetBrowserLabel(), feature->GetOccCollector()->GetBrowserLabel());
    EXPECT_EQ(feature->GetBrowserLabel(), old.labels.at(path));
  }
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  EXPECT_EQ(old.target.Fragment()->GetNodesOf<QoxPlane>().size(), planes) << "and no other is made";
  EXPECT_TRUE(old.target.Fragment()->GetNode(old.own_plane_ids.second));
  EXPECT_EQ(sketch->GetGeometries().size(), old.own_sketch_geometries) << "nor copies of lines";
  for (const auto& [source_id, derived_id] : old.own_sketch_geometry_ids)
    EXPECT_TRUE(old.target.Fragment()->GetNode(derived_id));
}

// The first releases kept each occurrence's feature in a body folder of its own under the derive:
// the folders go, and each feature stands in the folder of its occurrence, under its label.
TEST(OlderAssemblyDeriveUpgrade, TakesEachFeatureOutOfTheBodyFolderOfTheFirstReleases) {
  for (const uint16_t revision : {0, 1}) {
    SCOPED_TRACE(revision);
    OldAssemblyDerive old({.pin_boxed = revision != 0});
    old.SaveAsOfTheFirstReleases(revision, {.body_folders = true});

    const auto assembly = old.Assembly();
    ASSERT_TRUE(assembly && old.Copier());
    EXPECT_TRUE(assembly->GetFailures().empty());
    EXPECT_TRUE(old.target.Fragment()->GetNodesOf<QoxDerivedBodyCollector>().empty());
    EXPECT_EQ(assembly->GetOccurrenceFeatures().size(), 3u);
    for (const auto& [path, id] : old.feature_ids) {
      SCOPED_TRACE(old.labels.at(path));
      const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
      ASSERT_TRUE(feature && feature->GetKeyBuilder());
      const auto folder = feature->GetOccCollector();
      ASSERT_TRUE(folder);
      EXPECT_EQ(ZmoRef<QoxNode>(folder->GetDerivedOccFeature()), ZmoRef<QoxNode>(feature));
      EXPECT_EQ(QoxBrowserUtil::GetBrowserParent(feature), ZmoRef<QoxNode>(folder));
      EXPECT_EQ(feature->GetBrowserLabel(), old.labels.at(path));
    }
    EXPECT_TRUE(solids::Ok(old.target.Recompute()));
    EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  }
}

// The colour that an occurrence record of revision 2 kept lands on the key builder of its bodies.
TEST(OlderAssemblyDeriveUpgrade, GivesTheBodiesOfAnOccurrenceTheColourThatItsRecordKept) {
  OldAssemblyDerive old({});
  old.colors[old.cube_path] = L"Red";
  old.SaveAsOfTheFirstReleases(2);

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly && old.Copier());
  EXPECT_TRUE(assembly->GetFailures().empty());
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature && feature->GetKeyBuilder());
    EXPECT_EQ(feature->GetKeyBuilder()->GetCol(), path == old.cube_path ? L"Red" : L"");
  }
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// A derive whose copier lost its source keeps what each old feature made, on key builders of its
// own: the body that the feature cached, with the part that the old record gave it.
TEST(OlderAssemblyDeriveUpgrade, KeepsTheFeaturesOfADeriveWithoutSourceOnTheirCachedBodies) {
  OldAssemblyDerive old({});
  old.SaveAsOfTheFirstReleases(1, {.without_source = true});

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly && old.Copier());
  EXPECT_TRUE(assembly->GetFailures().empty());
  EXPECT_FALSE(old.Copier()->GetPrimaryKey());
  std::map<DerivedState, int> states;
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature && feature->GetKeyBuilder());
    ++states[feature->GetKeyBuilder()->GetState()];
    EXPECT_EQ(feature->GetKeyBuilder()->GetTrgNode(), ZmoRef<QoxNode>(feature));
    ASSERT_TRUE(feature->GetKeyBuilder()->GetCachedBody());
    EXPECT_EQ(feature->GetKeyBuilder()->GetCachedBody()->GetNodeId(), old.cached_body_ids.at(path));
  }
  EXPECT_EQ(states, (std::map<DerivedState, int>{{kJoin, 1}, {kCut, 1}, {kBoundingBox, 1}}));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  // Nothing follows the source now.
  old.source.Part("Bar").Reimport(old.source.Part("Bar").Part()->GetStoredSolidBody(),
                                  solids::Box({2.5, 2.5, -5}, {7.5, 7.5, 15}));
  EXPECT_TRUE(solids::Ok(old.source.Recompute()));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// Each occurrence stays where the old derive placed it, whatever its source says.
TEST(OlderAssemblyDeriveUpgrade, PlacesEachOccurrenceAsItsRecordKept) {
  OldAssemblyDerive old({});
  const ZuGeMatrix3d away = ZuGeMatrix3d::translation({100, 0, 0});
  for (const OldOccurrence& occurrence : old.occurrences)
    if (occurrence.record && occurrence.record->path == old.bar)
      occurrence.record->transform = away;
  old.SaveAsOfTheLastOldRelease();

  ASSERT_TRUE(old.Assembly());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  const auto primary = old.Copier()->GetPrimaryKey();
  ASSERT_TRUE(primary);
  const auto bar = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(old.bar));
  const auto cube = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(old.cube_path));
  ASSERT_TRUE(bar && cube);
  EXPECT_EQ(bar->GetTransform(), away);
  EXPECT_EQ(cube->GetTransform(), ZuGeMatrix3d());
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_EQ(bar->GetTransform(), away);
  // The bar that cut the cube stands beside it now: the cube is whole.
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {1000, 6}));
}

// A derive of one body stored before revision 7 of its collector held each occurrence's feature
// hidden in the folder of its occurrence, under a label of its own: the feature shows again, under
// its folder's label. A later collector keeps the labels as they stand.
TEST(OlderAssemblyDeriveUpgrade, ShowsTheFeaturesOfAnOldDeriveOfOneBodyUnderTheirFoldersLabels) {
  for (const uint16_t revision : {3, 4, 5, 6, 11}) {
    SCOPED_TRACE(revision);
    OldAssemblyDerive old({});
    for (const auto& folder : old.Assembly()->GetOccurrenceDataCollectors()) {
      const auto feature = folder->GetDerivedOccFeature();
      ASSERT_TRUE(feature);
      feature->SetBrowserLabel(L"Old " + feature->GetBrowserLabel());
      QoxBrowserUtil::HideBrowserChild(folder, feature);
    }
    old.SaveAsOfTheLastOldRelease(revision);

    const auto assembly = old.Assembly();
    ASSERT_TRUE(assembly);
    EXPECT_TRUE(assembly->GetFailures().empty());
    EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
    const auto folders = assembly->GetOccurrenceDataCollectors();
    ASSERT_EQ(folders.size(), 3u);
    for (const auto& folder : folders) {
      const auto feature = ZmoCast<QoxDerivedOccFeature>(folder->GetDerivedOccFeature());
      ASSERT_TRUE(feature && feature->GetKeyBuilder());
      const bool shown = revision < 7;
      EXPECT_EQ(QoxBrowserUtil::IsHidden(feature), !shown);
      EXPECT_EQ(feature->GetBrowserLabel() == folder->GetBrowserLabel(), shown)
          << feature->GetBrowserLabel();
    }
    EXPECT_TRUE(solids::Ok(old.target.Recompute()));
    EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  }
}

// An object whose source the old derive could not name keeps what it made: its key builder waits
// in the copier's record of unreached sources, which now holds the old source key.
TEST(OlderAssemblyDeriveUpgrade, KeepsAnObjectWhoseSourceTheOldDeriveCouldNotName) {
  OldAssemblyDerive old({.with_plane = true});
  ASSERT_TRUE(old.cube_objects);
  old.RecordPlaneAsFromSource(0);
  old.SaveAsOfTheLastOldRelease();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly);
  EXPECT_TRUE(assembly->GetFailures().empty());
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
  const auto plane = ZmoCast<QoxPlane>(old.target.Fragment()->GetNode(old.plane_id));
  ASSERT_TRUE(plane);
  const auto unreached =
      old.Copier()->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly);
  ASSERT_TRUE(unreached);
  // Exactly one key builder derives the plane, and the record knows its old source key.
  std::vector<ZmoRef<QoxDerivedObjKeyBuilder>> keys;
  for (QoxBaseDerivedEntIterator it(old.Copier()->GetRootEnt()); !it.IsDone(); ++it)
    if (const auto key = ZmoCast<QoxDerivedObjKeyBuilder>(it.GetKey());
        key && key->GetTrgNode() == ZmoRef<QoxNode>(plane))
      keys.push_back(key);
  ASSERT_EQ(keys.size(), 1u);
  const auto held = unreached->GetNodeRef(keys.front());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->NodeRef().GetNodeId(), 0u);
  EXPECT_EQ(unreached->FindKeyOf(held), ZmoRef<>(keys.front()));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(old.target.Fragment()->GetNode(old.plane_id));
  EXPECT_EQ(old.target.Fragment()->GetNodesOf<QoxPlane>().size(), 1u) << "and no copy of it";
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// Sketch geometry whose source the old derive could not name stays, and waits for its source in
// the copier's record of unreached sources; the rest of the sketch is bound as usual.
TEST(OlderAssemblyDeriveUpgrade, KeepsSketchGeometryWhoseSourceTheOldDeriveCouldNotName) {
  OldAssemblyDerive old({.with_plane = true});
  ASSERT_TRUE(old.cube_objects);
  auto& geometry = old.cube_objects->sketch2d_node_ids;
  ASSERT_FALSE(geometry.empty());
  const uint32_t unnamed_id = geometry.begin()->second;
  geometry.erase(geometry.begin());
  geometry[Zmo::New<QoxSourceKey>(
      old.target.Part(), QoxNodeRef(old.Copier()->GetCompDef(), old.cube_path, 0))] = unnamed_id;
  old.SaveAsOfTheLastOldRelease();

  ASSERT_TRUE(old.Assembly());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
  const auto waiting = old.target.Fragment()->GetNode(unnamed_id);
  ASSERT_TRUE(waiting);
  const auto unreached =
      old.Copier()->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly);
  ASSERT_TRUE(unreached);
  const auto held = unreached->GetNodeRef(waiting);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->NodeRef().GetNodeId(), 0u);
  const auto sketch = ZmoCast<QoxPlanarSketch>(old.target.Fragment()->GetNode(old.sketch_id));
  ASSERT_TRUE(sketch);
  EXPECT_EQ(sketch->GetGeometries().size(), old.sketch_geometries) << "and no copies";
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// The old records named the occurrences that gave bodies, not the assemblies that hold them: the
// assembly between the derive and the pin comes back as a new derive has it.
TEST(OlderAssemblyDeriveUpgrade, RebuildsTheAssemblyBetweenTheDeriveAndANestedOccurrence) {
  OldAssemblyDerive old({.pin_nested = true});
  ASSERT_EQ(old.pin_path.size(), 2u);
  ASSERT_EQ(old.fresh_volume, 840);
  ASSERT_EQ(old.occurrences.size(), 3u) << "the inner assembly has no feature, nor a record";
  {
    // Nor does a record of the assembly itself change that, though the old derive wrote it after
    // the pin's and it joins all that it holds: parents take their states first.
    OldOccurrence assembly;
    assembly.occurrence = Zmo::New<QoxStoredOccurrence>(
        old.target.Part(), ZmoRef<QoxComponent>(old.source.Assembly()), old.inner_path);
    assembly.record = Zmo::New<QoxDerivedOccInfo>(old.target.Part());
    assembly.record->path = old.inner_path;
    assembly.record->boolean_op = {OldBoolType(kJoin), 0x100, 0x1000};
    old.occurrences.push_back(assembly);
  }
  old.SaveAsOfTheLastOldRelease();

  ASSERT_TRUE(old.Assembly());
  EXPECT_TRUE(old.Assembly()->GetFailures().empty());
  const auto primary = old.Copier()->GetPrimaryKey();
  ASSERT_TRUE(primary);
  const auto between = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(old.inner_path));
  ASSERT_TRUE(between);
  const auto pin = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(old.pin_path));
  ASSERT_TRUE(pin);
  ASSERT_TRUE(pin->GetParent());
  EXPECT_EQ(ZmoRef<>(pin->GetParent()->GetParent()), ZmoRef<>(between->GetParent()))
      << "the pin's entity stands under that of its assembly";
  const auto feature = ZmoCast<QoxDerivedOccFeature>(
      old.target.Fragment()->GetNode(old.feature_ids.at(old.pin_path)));
  ASSERT_TRUE(feature && feature->GetKeyBuilder());
  EXPECT_EQ(feature->GetKeyBuilder(), pin->GetBodyOccFeatKey());
  EXPECT_EQ(feature->GetKeyBuilder()->GetState(), kBoundingBox);
  EXPECT_EQ(old.derive->Reopen()->FindBodyNode(old.pin_path)->GetState(), kBoundingBox);
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  EXPECT_EQ(old.Assembly()->GetOccurrenceFeatures().size(), 3u) << "and no other is made";
}

// When the source has none of the occurrences that the old derive recorded, nothing can follow
// it: each feature keeps its body on a key builder of its own, placed, coloured and in the state
// that its record gave it, and the link is broken.
TEST(OlderAssemblyDeriveUpgrade, BreaksTheLinkOfADeriveWhoseOccurrencesAreAllGone) {
  OldAssemblyDerive old({});
  old.colors[old.cube_path] = L"Red";
  const ZuGeMatrix3d kept = ZuGeMatrix3d::translation({0, 0, 0.5});
  uint32_t nowhere = 99990;
  for (OldOccurrence& occurrence : old.occurrences) {
    occurrence.occurrence = Zmo::New<QoxStoredOccurrence>(
        old.target.Part(), ZmoRef<QoxComponent>(old.source.Assembly()),
        QoxPassiveOccPath{nowhere++});
    occurrence.record->transform = kept;
  }
  old.SaveAsOfTheFirstReleases(2);

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly && old.Copier());
  EXPECT_TRUE(assembly->GetFailures().empty());
  EXPECT_FALSE(old.Copier()->GetPrimaryKey());
  EXPECT_TRUE(assembly->IsLinkBroken());
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
  std::map<DerivedState, int> states;
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature && feature->GetKeyBuilder());
    const auto key = feature->GetKeyBuilder();
    ++states[key->GetState()];
    EXPECT_EQ(key->GetTrgNode(), ZmoRef<QoxNode>(feature));
    EXPECT_EQ(key->GetCol(), path == old.cube_path ? L"Red" : L"");
    ASSERT_TRUE(key->GetCustomTransform());
    EXPECT_EQ(*key->GetCustomTransform(), kept);
    ASSERT_TRUE(key->GetCachedBody());
    EXPECT_EQ(key->GetCachedBody()->GetNodeId(), old.cached_body_ids.at(path));
  }
  EXPECT_EQ(states, (std::map<DerivedState, int>{{kJoin, 1}, {kCut, 1}, {kBoundingBox, 1}}));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// An object whose source the cube's part no longer has is no reason to give up the rebuild: what
// the derive made of it stays, and the rest is bound as usual.
TEST(OlderAssemblyDeriveUpgrade, RebuildsADeriveOneOfWhoseObjectsLostItsSource) {
  OldAssemblyDerive old({.with_plane = true});
  ASSERT_TRUE(old.cube_objects);
  old.RecordPlaneAsFromSource(99999);
  old.SaveAsOfTheLastOldRelease();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly);
  EXPECT_TRUE(assembly->GetFailures().empty());
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature);
    EXPECT_TRUE(feature->GetKeyBuilder());
  }
  const auto sketch = ZmoCast<QoxPlanarSketch>(old.target.Fragment()->GetNode(old.sketch_id));
  ASSERT_TRUE(sketch);
  EXPECT_TRUE(old.Copier()->FindSrcKeyOf(sketch));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
}

// A copier whose derive is gone has nothing to upgrade: it goes, and the load succeeds.
TEST(OlderAssemblyDeriveUpgrade, DropsTheCopierOfADeriveThatIsGone) {
  OldAssemblyDerive old({});
  const auto copier = old.Copier();
  ASSERT_TRUE(copier);
  const uint32_t copier_id = copier->GetNodeId();
  const auto assembly = old.Assembly();
  copier->SetDerivedCollector({});
  assembly->SetDerivedCopier({});
  QoxNodeSet doomed;
  doomed.Add(assembly);
  QoxFeatureUtil::DeleteNodes(doomed);
  ASSERT_FALSE(old.Assembly());
  ASSERT_TRUE(old.target.Fragment()->GetNode(copier_id));
  old.SaveAsOfTheLastOldRelease();

  EXPECT_FALSE(old.target.Fragment()->GetNode(copier_id));
  EXPECT_TRUE(old.target.Fragment()->GetNodesOf<QoxDerivedAssemblyCopier>().empty());
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
  old.target.SaveAndReload();
  EXPECT_TRUE(old.target.Fragment()->GetNodesOf<QoxDerivedAssemblyCopier>().empty());
}

// A source that cannot be opened is no reason to give up the link: the old derive loads with its
// features as they were, and says that it could not be rebuilt.
TEST(OlderAssemblyDeriveUpgrade, KeepsTheLinkOfADeriveWhoseSourceCannotBeOpened) {
  OldAssemblyDerive old({});
  const ZmoSaveOptions options = old.LastOldReleaseOptions();
  old.source.Save();
  old.target.Save(options);
  old.target.Close();
  old.source.Close();
  const std::filesystem::path source = Wyx::ToFilePath(old.source.Path());
  std::filesystem::rename(source, source.string() + ".away");
  old.target.Document();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly);
  EXPECT_FALSE(assembly->IsLinkBroken());
  ASSERT_EQ(assembly->GetFailures().size(), 1u);
  EXPECT_THAT(assembly->GetFailures().front(),
              testing::HasSubstr(L"was stored by an earlier release and could not be rebuilt"));
  for (const auto& [path, id] : old.feature_ids)
    EXPECT_TRUE(ZmoIs<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id)));
  EXPECT_NEAR(solids::Volume(old.Body()->GetModelerBody()), 840, 1e-6);
}

// An old derive that cannot be rebuilt loads with its features as they were, and says so: here an
// occurrence that the old derive left out lists derived objects of which none is in the document.
TEST(OlderAssemblyDeriveUpgrade, KeepsTheFeaturesOfADeriveThatCannotBeRebuiltAndSaysSo) {
  OldAssemblyDerive old({});
  old.LeavePinOut([&](QoxDerivedInfoPerOcc& objects) {
    objects.object_node_ids[Zmo::New<QoxSourceKey>(
        old.target.Part(), QoxNodeRef(old.Copier()->GetCompDef(), old.pin_path, 77))] = 99999;
  });
  old.SaveAsOfTheLastOldRelease();

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly);
  ASSERT_EQ(assembly->GetFailures().size(), 1u);
  EXPECT_THAT(assembly->GetFailures().front(),
              testing::HasSubstr(L"was stored by an earlier release and could not be rebuilt"));
  EXPECT_EQ(ZmoMigrationPacket::GetManager().Size(), 0u);
  for (const auto& [path, id] : old.feature_ids)
    EXPECT_TRUE(ZmoIs<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id)));
  EXPECT_NEAR(solids::Volume(old.Body()->GetModelerBody()), 840, 1e-6) << "the stored body stays";

  // Saved as it stands, the document opens again as current, with the features, the body and the
  // diagnosis that it had.
  old.target.SaveAndReload();
  ASSERT_TRUE(old.Assembly());
  EXPECT_EQ(old.Assembly()->GetFailures().size(), 1u);
  for (const auto& [path, id] : old.feature_ids)
    EXPECT_TRUE(ZmoIs<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id)));
  EXPECT_NEAR(solids::Volume(old.Body()->GetModelerBody()), 840, 1e-6);
  const WyxResult computed = old.target.Recompute();
  EXPECT_NEAR(solids::Volume(old.Body()->GetModelerBody()), 840, 1e-6)
      << Wyx::ToUtf8(computed.Text());
}

}  // namespace
