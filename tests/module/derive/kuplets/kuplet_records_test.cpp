/*
 * Checks how QoxDerivedUtil::UpdateKuplets compares recorded pairs of interfaces in two parts and
 * reports which ones are out of date. Linked makes a definition in each part and writes the
 * record, a test then bumps, deletes or suppresses one side, and Update hands the services of both
 * parts to the call. The answer comes back through three shared members: records loses stale
 * entries, changed receives source ids, and nodes receives nodes of the target part. Pairs must be
 * linked before a side is altered, because the record keeps the source's version as it was at that
 * moment.
 */
#include <gmock/gmock.h>

#include "module/derive/kuplets/kuplet_records.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/interfaces/interface_registry.h"
#include "platform/services/comp_interface_service.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Kuplets of a source and of a target, and the records that link them.
class KupletRecords : public testing::Test {
 protected:
  struct Pair {
    QoxInterfaceId source, target;
  };

  // A Kuplet on each side, recorded at the source's version.
  Pair Linked(const WyxGUID& guid) {
    // Only the source gets the chosen id, since the records are keyed by it. The copy's id is read
    // back from the new definition.
    const auto made = Make(source, QoxInterfaceId(guid));
    const auto copy = Make(target, {});
    records[made->GetInterfaceId()] = {copy->GetInterfaceId(), made->GetVersion()};
    return {made->GetInterfaceId(), copy->GetInterfaceId()};
  }
  // The point (10, 5, 5) is the middle of the box's face at x = 10, so each interface made here
  // lies on that face.
  ZmoRef<QoxCompInterfaceDefinition> Make(TestPart& part, const QoxInterfaceId& id) {
    QoxInterfaceData data;
    data.id = id;
    data.geometry = QoxGeomUtil::MakePlane(part.Fragment(),
                                           solids::FaceAt(Box(part)->GetModelerBody(), {10, 5, 5}));
    return SvxManageCompInterface::Of(part.Part())->CreateInterface(data);
  }
  // Adds the box on the first call and hands out the same body afterwards, so six links in one
  // test share one body per part.
  ZmoRef<QoxBody> Box(TestPart& part) {
    if (part.Part()->GetBodies().empty()) return part.Box({0, 0, 0}, {10, 10, 10});
    return part.Part()->GetBodies().front();
  }
  ZmoRef<QoxCompInterfaceDefinition> Definition(TestPart& part, const QoxInterfaceId& id) {
    return SvxQueryCompInterface::Of(part.Part())->FindInterfaceDefinition(id);
  }
  void Update(bool check_suppressed = false) {
    QoxDerivedUtil::UpdateKuplets(
        SvxQueryCompInterface::Of(source.Part()), SvxQueryCompInterface::Of(target.Part()),
        SvxManageCompInterface::Of(target.Part()), records, changed, nodes, check_suppressed);
  }

  // Must be declared before target, which is built from its folder.
  TestPart source{"Source.qzk"};
  TestPart target{"Target.qzk", source.Folder()};
  QoxKupletRecords records;
  // Starts with an unrelated id, so that a list the call has emptied can be told from one it never
  // touched.
  QoxInterfaceIds changed{QoxInterfaceId(WyxGUID::Create())};
  QoxNodeSet nodes;
};

// With a null source service the call leaves changed as it was, so the one seeded id is still
// there. With all services and no records it empties the list and adds nothing.
TEST_F(KupletRecords, ChangeNothingWithoutAServiceOrARecord) {
  QoxDerivedUtil::UpdateKuplets(nullptr, SvxQueryCompInterface::Of(target.Part()),
                                SvxManageCompInterface::Of(target.Part()), records, changed, nodes,
                                false);
  EXPECT_EQ(changed.size(), 1u);
  Update();
  EXPECT_THAT(changed, IsEmpty());
  EXPECT_TRUE(nodes.empty());
}

TEST_F(KupletRecords, SortTheCurrentTheChangedAndTheStaleInTheOrderOfTheirIds) {
  // The pairs are linked in the order 4, 3, 2, 1, 5, 6, so results in rising order cannot come
  // from the order of insertion.
  const Pair current = Linked({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Pair newer_target = Linked({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Pair newer_source = Linked({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Pair source_gone = Linked({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Pair target_gone = Linked({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Pair suppressed = Linked({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Definition(target, newer_target.target)->BumpVersion();
  Definition(source, newer_source.source)->BumpVersion();
  SvxManageCompInterface::Of(source.Part())->DeleteInterface(source_gone.source);
  SvxManageCompInterface::Of(target.Part())->DeleteInterface(target_gone.target);
  Definition(source, suppressed.source)->GetNode()->SetDirectlySuppressed();

  Update(true);
  // These are ids 1, 2, 3 and 5. Pair 4 is current, and the suppressed pair 6 is not reported
  // here: it loses its record and has its target's node collected.
  EXPECT_THAT(changed, ElementsAre(source_gone.source, newer_source.source, newer_target.source,
                                   target_gone.source));
  // The stale records go; one whose target is gone stays, to be copied again.
  QoxInterfaceIds kept;
  for (const auto& [id, copy] : records) kept.push_back(id);
  EXPECT_THAT(kept, ElementsAre(newer_source.source, newer_target.source, current.source,
                                target_gone.source));
  const auto node = [&](const QoxInterfaceId& id) {
    return ZmoRef<QoxNode>(SvxQueryCompInterface::Of(target.Part())->GetInterfaceNode(id));
  };
  EXPECT_TRUE(nodes.Contains(node(newer_target.target)));
  EXPECT_TRUE(nodes.Contains(node(suppressed.target)));
  EXPECT_FALSE(nodes.Contains(node(current.target)));

  // Without the check, a suppressed source is as good as any.
  Definition(source, suppressed.source)->GetNode()->SetUnsuppressed();
  // The checked update has erased this record, so it is written again with the source's present
  // version.
  records[suppressed.source] = {suppressed.target,
                                Definition(source, suppressed.source)->GetVersion()};
  Update(false);
  EXPECT_TRUE(records.contains(suppressed.source));
}

TEST_F(KupletRecords, HaveALightweightTargetCountANewVersionInsteadOfRefreshingItsNode) {
  const auto made = Make(source, {});
  ZmoRef<QoxCompInterfaceDefinition> copy;
  ASSERT_TRUE(SvxManageCompInterface::Of(target.Part())
                  ->CreateInterfaceFromData(QoxInterfaceData(made), copy));
  records[made->GetInterfaceId()] = {copy->GetInterfaceId(), made->GetVersion()};
  made->BumpVersion();
  // Read after the source's bump and before the update, so that a higher version can only come
  // from the update.
  const uint32_t before = copy->GetVersion();
  Update();
  EXPECT_THAT(changed, ElementsAre(made->GetInterfaceId()));
  EXPECT_GT(copy->GetVersion(), before);
  EXPECT_TRUE(nodes.empty());
}

}  // namespace
