// A derived assembly stored before there were definition trees comes back as the derive that a
// user would make of the same source today, on the features and bodies that its document holds.
#include <gmock/gmock.h>

#include <map>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "platform/derive/entities/multi_entity.h"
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
};

// A derive of three occurrences as an earlier release left it: features, folders and cached bodies,
// and in place of key builders the old records of each occurrence.
struct OldAssemblyDerive {
  OldAssemblyDerive() {
    bar = source.PlaceNew("Bar", solids::Box({3, 3, -5}, {7, 7, 15}));
    const auto cube = source.PlaceNew("Cube", solids::Box({0, 0, 0}, {10, 10, 10}));
    // Inside the cube and clear of the bar: its box adds nothing.
    const auto pin = source.PlaceNew("Pin", solids::Cylinder({1.5, 1.5, 1}, 0.5, 2));
    EXPECT_TRUE(solids::Ok(source.Recompute()));
    const std::map<QoxPassiveOccPath, DerivedState> states{
        {cube, kJoin}, {bar, kCut}, {pin, kBoundingBox}};
    derive.emplace(target, source.Assembly(), [&](TvxRootDANode& root) {
      root.SetMSB(false);
      for (const auto& [path, state] : states) root.FindBodyNode(path)->SetState(state);
    });
    EXPECT_TRUE(solids::Ok(target.Result()));
    fresh_volume = solids::Volume(Body()->GetModelerBody());

    const auto assembly = Assembly();
    for (const auto& feature : assembly->GetOccurrenceFeatures()) {
      const auto occurrence_feature = ZmoCast<QoxDerivedOccFeature>(feature);
      const auto key = occurrence_feature->GetKeyBuilder();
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
      occurrences.push_back(old);
      if (const auto folder = key->GetOccCollector()) folder->SetKeyBuilder({});
      occurrence_feature->SetKeyBuilder({});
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

  // Saves the copier as revision 10 and the collector as revision 11 wrote them, and opens the
  // target again.
  void SaveAsOldAndReload() {
    ZmoSaveOptions options;
    options.LayRecord<QoxDerivedAssemblyCopier>(10, [&](QoxDerivedAssemblyCopier&, ZmoStream& out) {
      OldRecord r(out);
      const auto count = static_cast<uint32_t>(occurrences.size());
      r.MapHead(count);
      for (const OldOccurrence& old : occurrences) r.Ref(old.occurrence).Ref(old.record);
      r.MapHead(count);
      for (const OldOccurrence& old : occurrences) r.Ref(old.occurrence).Ref(old.cached_body);
      r.MapHead(0);          // no records of other objects
      r.U16(0).U16(0);       // no colours, no maintained ids
      r.U16(0).U16(0x1101);  // the boolean of the derive: join, one body
      r.Ref({});             // the reference of that revision
    });
    options.LayRecord<QoxDerivedAssembly>(11, [](QoxDerivedAssembly&, ZmoStream& out) {
      OldRecord(out).Double(0).Double(0).Double(0).Double(0).U32(0);
    });
    target.SaveAndReload(options);
  }

  TestAssembly source;
  TestPart target{"Target.qzk", source.Folder()};
  std::optional<TestAssemblyDerive> derive;
  QoxPassiveOccPath bar;
  double fresh_volume = 0;
  std::map<QoxPassiveOccPath, uint32_t> feature_ids;
  std::map<QoxPassiveOccPath, std::wstring> labels;
  std::vector<OldOccurrence> occurrences;
};

TEST(OlderAssemblyDeriveUpgrade, RebuildsTheDeriveOnTheFeaturesThatTheDocumentHolds) {
  OldAssemblyDerive old;
  EXPECT_DOUBLE_EQ(old.fresh_volume, 840);
  bool packets_left = true;
  const ZmoLoadHook after_migrators(ZmoLoadPhase::kMigrated, [&](ZmoSegment&) {
    packets_left = ZmoMigrationPacket::GetManager().Size() != 0;
    return WyxResult();
  });
  old.SaveAsOldAndReload();
  EXPECT_FALSE(packets_left);

  const auto assembly = old.Assembly();
  ASSERT_TRUE(assembly && old.Copier());
  EXPECT_TRUE(assembly->GetFailures().empty());
  // The collector of revision 11 stored no fillet limit; it takes that of a new derive.
  EXPECT_EQ(assembly->Shrinkwrap().max_fillet_radius, 10.0);
  std::map<DerivedState, int> states;
  for (const auto& [path, id] : old.feature_ids) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(old.target.Fragment()->GetNode(id));
    ASSERT_TRUE(feature && feature->GetKeyBuilder()) << "the feature of each occurrence stays";
    ++states[feature->GetKeyBuilder()->GetState()];
    EXPECT_EQ(feature->GetBrowserLabel(), old.labels.at(path));
  }
  EXPECT_EQ(states, (std::map<DerivedState, int>{{kJoin, 1}, {kCut, 1}, {kBoundingBox, 1}}));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {840, 10}));
  EXPECT_EQ(old.Assembly()->GetOccurrenceFeatures().size(), 3u) << "and no other is made";
  // The derive's dialog shows what the old records said.
  const auto tree = old.derive->Reopen();
  EXPECT_EQ(tree->FindBodyNode(old.bar)->GetState(), kCut);

  old.source.Part("Bar").Reimport(old.source.Part("Bar").Part()->GetStoredSolidBody(),
                                  solids::Box({2.5, 2.5, -5}, {7.5, 7.5, 15}));
  EXPECT_TRUE(solids::Ok(old.source.Recompute()));
  EXPECT_TRUE(solids::Ok(old.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(old.target, old.Body(), {750, 10}));
}

}  // namespace
