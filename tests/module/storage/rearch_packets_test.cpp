// The packets that carry what an old derived assembly stored until its upgrade has taken it.
#include <gmock/gmock.h>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"
#include "platform/model/bodies/body.h"
#include "platform/storage/database.h"

namespace {

// Goes through the class's meta object, whose New gives an untyped ref, so the cast to T is needed
// before a typed handle comes back.
template <typename T>
ZmoRef<T> Made(ZmoDatabase& database) {
  return ZmoCast<T>(ZmoMeta<T>::Get()->New(database.MainSegment()));
}

TEST(RearchPackets, AreFoundByOwnerAndClassAndMadeOnlyWhenAsked) {
  ZmoDatabase database;
  const auto copier = Made<QoxDerivedAssemblyCopier>(database);
  const auto other = Made<QoxDerivedAssemblyCopier>(database);
  EXPECT_EQ(QoxDARearchPacket::get(copier.Peek(), false), nullptr);
  // The lookup above passed false, and this proves that it left no packet behind as a side effect.
  EXPECT_EQ(ZmoMigrationPacket::GetManager().PacketsOf(copier).size(), 0u);

  QoxDARearchPacket* packet = QoxDARearchPacket::get(copier.Peek(), true);
  QoxRMMBodyPacket* body = QoxRMMBodyPacket::get(copier.Peek(), true);
  ASSERT_TRUE(packet && body);
  // Asking again with true gives the packet already there; a second one would split what was
  // stored between two.
  EXPECT_EQ(QoxDARearchPacket::get(copier.Peek(), true), packet);
  EXPECT_EQ(QoxRMMBodyPacket::get(copier.Peek(), false), body);
  EXPECT_EQ(QoxDARearchPacket::get(other.Peek(), false), nullptr);
  // Nothing in this test sets the operation, so these are the values that a new packet starts
  // with.
  EXPECT_EQ(packet->BooleanOp, QoxDerivedBooleanOp(1, 0x100, 0x1000));

  // A derived assembly whose copier cannot be reached yet parks its packet under no owner.
  QoxDARearchPacket* unowned = QoxDARearchPacket::get(nullptr, true);
  // Null counts as an owner of its own: the call makes a separate packet, and later lookups with
  // null find that one.
  EXPECT_NE(unowned, packet);
  EXPECT_EQ(QoxDARearchPacket::get(nullptr, false), unowned);
  Zmo::DestroyPacket(unowned);
  // Destroying one packet must leave the other class's packet of the same owner in place, which
  // the next two checks confirm.
  Zmo::DestroyPacket(packet);
  EXPECT_EQ(QoxDARearchPacket::get(copier.Peek(), false), nullptr);
  EXPECT_EQ(QoxRMMBodyPacket::get(copier.Peek(), false), body);
  Zmo::DestroyPacket(body);
}

TEST(RearchPackets, ReleaseTheOldOccurrencesAndRecordsButKeepTheBodies) {
  ZmoDatabase database;
  const auto copier = Made<QoxDerivedAssemblyCopier>(database);
  const auto shared = Made<QoxStoredOccurrence>(database);
  const auto alone = Made<QoxStoredOccurrence>(database);
  const auto info = Made<QoxDerivedOccInfo>(database);
  const auto per_occ = Made<QoxDerivedInfoPerOcc>(database);
  const auto cached = Made<QoxBody>(database);
  const auto component_body = Made<QoxBody>(database);
  // Each map that holds an occurrence took a use of it.
  shared.Get()->AddRef();
  // With the use it was made with, shared now has three, one for each of OccInfos, OccCachedBodies
  // and OccColors. The other occurrence is a key in one map only, so its first use is enough. A
  // missing AddRef would let the object go before the last map had released it.
  shared.Get()->AddRef();

  QoxDARearchPacket* packet = QoxDARearchPacket::get(copier.Peek(), true);
  packet->OccInfos[shared] = info;
  packet->OccCachedBodies[shared] = cached;
  packet->OccObjInfos[alone] = per_occ;
  packet->OccColors[shared] = {L"Red", true};
  // A null key must not upset the release of the packet.
  packet->CompCachedBodies[nullptr] = component_body;
  Zmo::DestroyPacket(packet);
  // A ref turns false once its object is gone, so all four must have been deleted for this to
  // hold.
  EXPECT_FALSE(shared || alone || info || per_occ);
  EXPECT_TRUE(cached && component_body);

  // Nothing to release in an empty one.
  const auto untouched = Made<QoxStoredOccurrence>(database);
  Zmo::DestroyPacket(QoxDARearchPacket::get(copier.Peek(), true));
  EXPECT_TRUE(untouched);
}

}  // namespace
