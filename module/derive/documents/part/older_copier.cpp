// The derived-part copier as older releases stored it. Up to revision 17 it held, beside or instead
// of key builders, maps from what the source had to what the derive made; those go into the
// re-architecture packet, and the migrators of the derived part rebuild the derive's tree from
// them. Revisions 18 to 21 store nothing of their own, and only need some of those migrators.
#include <vector>

#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/families/family_table.h"
#include "platform/model/features/instance.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/states/transform.h"
#include "platform/storage/fields.h"
#include "platform/storage/migrator.h"

namespace {

// What the stream holds after the base part, item by item.
enum class Item {
  kCompDefSource,        // a: the old component instance
  kCompDef,              // a'
  kTransform,            // b
  kSingleBody,           // c
  kCollector,            // d
  kTransformConstraint,  // e
  kSeparateBodies,       // f: the opposite of the working-body mode
  kSourceMaps,           // g: objects, sketch records and sketch geometry by source node
  kSketch3dSourceMaps,   // h
  kIdMaps,               // i: the five maps of g and h by source node id
  kKupletList,           // j: the ids of the derived Kuplets
  kKupletTable,          // j': what each source Kuplet became
  kFamletRow,            // k
  kNodeList,             // l
  kMaintainedIds,        // m
  kUnusedFlag,           // n
  kUnusedFirstIds,       // o
  kPunches,              // p
  kPunchWires,           // q
  kBlockConstraints,     // s
  kBodies,               // t
  kBooleanOp,            // u
  kMergeFaces,           // v
  kUnusedSecondIds,      // w
};

struct Layout {
  uint16_t first, last;
  std::vector<Item> items;
};

using enum Item;

// Each distinct layout, with the revisions that wrote it.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts{
      {0,
       1,
       {kCompDefSource, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kSourceMaps}},
      {2,
       2,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kSourceMaps, kFamletRow}},
      {3,
       3,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kSourceMaps, kSketch3dSourceMaps, kFamletRow}},
      {4,
       4,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kFamletRow}},
      {5,
       5,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kKupletList, kFamletRow}},
      {6,
       7,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kKupletTable, kFamletRow, kNodeList}},
      {8,
       8,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kKupletTable, kFamletRow, kNodeList, kMaintainedIds}},
      {9,
       9,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kKupletTable, kFamletRow, kNodeList, kMaintainedIds, kUnusedFlag}},
      {10,
       10,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kKupletTable, kFamletRow, kNodeList, kMaintainedIds, kUnusedFlag,
        kUnusedFirstIds}},
      {11,
       11,
       {kCompDef, kTransform, kSingleBody, kCollector, kTransformConstraint, kSeparateBodies,
        kIdMaps, kKupletTable, kFamletRow, kNodeList, kMaintainedIds, kUnusedFlag, kUnusedFirstIds,
        kPunches, kPunchWires}},
      {12,
       12,
       {kSingleBody, kSeparateBodies, kIdMaps, kKupletTable, kFamletRow, kMaintainedIds,
        kUnusedFlag, kUnusedFirstIds, kPunches, kPunchWires}},
      {13,
       13,
       {kSingleBody, kSeparateBodies, kIdMaps, kKupletTable, kFamletRow, kMaintainedIds,
        kUnusedFlag, kUnusedFirstIds, kPunches, kPunchWires, kBlockConstraints}},
      {14,
       14,
       {kSeparateBodies, kIdMaps, kKupletTable, kFamletRow, kMaintainedIds, kUnusedFlag,
        kUnusedFirstIds, kPunches, kPunchWires, kBlockConstraints, kBodies, kBooleanOp,
        kMergeFaces}},
      {15,
       17,
       {kSeparateBodies, kIdMaps, kKupletTable, kFamletRow, kMaintainedIds, kUnusedFlag,
        kUnusedFirstIds, kPunches, kPunchWires, kBlockConstraints, kBodies, kBooleanOp, kMergeFaces,
        kUnusedSecondIds}},
  };
  return layouts;
}

constexpr uint16_t kLastRevisionWithPacket = 17;
constexpr uint16_t kLastRevisionWithNodeMaps = 3;
constexpr uint16_t kLastRevisionSharingAlways = 6;
// Set on the copiers whose source was told what to share.
constexpr uint32_t kSharedStateSetUpFlag = 0x20000000;

void ReadKupletTable(ZmoFields& f, QoxDPRearchPacket& packet) {
  packet.Kuplets.clear();
  const uint32_t count = f.Count(0);
  for (uint32_t i = 0; i < count && !f.Failed(); ++i) {
    WyxGUID key, value;
    uint32_t number = 0;
    f(key);
    f(value);
    f(number);
    packet.Kuplets.emplace(QoxInterfaceId(key),
                           QoxDerivedKupletTarget{QoxInterfaceId(value), number});
  }
}

}  // namespace

void QoxDerivedPartCopier::ReadOlderLayout(ZmoFields& f) {
  const uint16_t revision = f.Revision();
  if (revision > kLastRevisionWithPacket) return;
  QoxDPRearchPacket& packet = *QoxDPRearchPacket::get(this, true);
  const auto layout = std::ranges::find_if(
      Layouts(), [&](const Layout& l) { return l.first <= revision && revision <= l.last; });
  for (const Item item : layout->items) {
    if (f.Failed()) return;
    switch (item) {
      case kCompDefSource:
        f(packet.CompDefSource);
        break;
      case kCompDef: {
        ZmoRef<QoxComponentDef> definition;
        f(definition);
        SetCompDef(definition);
        break;
      }
      case kTransform: {
        ZmoRef<QoxTransform> transform;
        f(transform);
        SetTransform(transform);
        break;
      }
      case kSingleBody:
        f(packet.SingleBody);
        break;
      case kCollector: {
        ZmoRef<QoxDerivedCollector> collector;
        f(collector);
        SetDerivedCollector(collector);
        break;
      }
      case kTransformConstraint: {
        ZmoRef<QoxDerivedTransformConstraint> constraint;
        f(constraint);
        SetDerivedTransform(constraint);
        break;
      }
      case kSeparateBodies: {
        bool separate = false;
        f(separate);
        packet.WorkingBodyMode = !separate;
        break;
      }
      case kSourceMaps:
        f(packet.SrcObjects);
        f(packet.SrcSketchInfos);
        f(packet.SrcSketchGeoms);
        break;
      case kSketch3dSourceMaps:
        f(packet.SrcSketches3d);
        f(packet.SrcSketch3dGeoms);
        break;
      case kIdMaps:
        f(packet.Objects);
        f(packet.SketchInfos);
        f(packet.SketchGeoms);
        f(packet.Sketches3d);
        f(packet.Sketch3dGeoms);
        break;
      case kKupletList: {
        std::vector<QoxInterfaceId> ids;
        f(ids);
        for (const QoxInterfaceId& id : ids)
          packet.Kuplets.emplace(id, QoxDerivedKupletTarget{id, 0});
        break;
      }
      case kKupletTable:
        ReadKupletTable(f, packet);
        break;
      case kFamletRow:
        f(packet.FamletRow);
        break;
      case kNodeList: {
        std::vector<ZmoRef<QoxNode>> nodes;
        f(nodes);
        for (const auto& node : nodes) AddToDeletedNodes(node);
        break;
      }
      case kMaintainedIds:
        f(packet.MaintainedIds);
        break;
      case kUnusedFlag:
        f(packet.UnusedFlag);
        break;
      case kUnusedFirstIds:
        f(packet.UnusedFirstIds);
        break;
      case kPunches:
        f(packet.Punches);
        break;
      case kPunchWires:
        f(packet.PunchWires);
        break;
      case kBlockConstraints:
        f(packet.BlockConstraints);
        break;
      case kBodies:
        f(packet.Bodies);
        break;
      case kBooleanOp:
        f(packet.BooleanOp);
        packet.HasMergeFaces = true;
        break;
      case kMergeFaces:
        f(packet.MergeFaces);
        break;
      case kUnusedSecondIds:
        f(packet.UnusedSecondIds);
        break;
    }
  }
  if (revision <= kLastRevisionWithNodeMaps) packet.HasNodeMaps = true;
  packet.SharedStateSetup =
      revision <= kLastRevisionSharingAlways || !IsFlagOn(kSharedStateSetUpFlag);
}

namespace {

// The migrators that finish the upgrade of a copier, and the first revision that no longer needs
// each; they take it in their own context.
struct Finisher {
  const wchar_t* migrator;
  uint16_t first_revision_without;
};
constexpr Finisher kRearch{L"QoxDPRearchMigrator", 18};
constexpr Finisher kOrphans{L"QoxOrphanedDPMigrator", 19};
constexpr Finisher kCentrePoints{L"QoxOlkDerSketchCntPntMigrator", 20};
constexpr Finisher kRootKeyBuilder{L"QoxRootKeyBuilderDPMigrator", 21};
constexpr Finisher kSharedState{L"QoxSharedStateDPMigrator", 22};

// The steps under which a copier joins the contexts of its class, by the revisions that need them.
struct Step {
  uint32_t number;
  uint16_t first, last;
};
constexpr uint32_t kComponentInstanceStep = 0;
constexpr uint32_t kKupletsStep = 5;
constexpr Step kSteps[] = {
    {.number = 2, .first = 0, .last = 3},     // reference maps into id maps
    {.number = 13, .first = 0, .last = 13},   // the single body
    {.number = 15, .first = 14, .last = 15},  // body-successor attributes
    {.number = 16, .first = 14, .last = 17},  // derived body features out of the body folders
};
constexpr uint16_t kFirstRevisionWithKupletTable = 6;
constexpr uint16_t kFirstRevisionWithIdMaps = 4;
// The copier's Kuplets were to be found again in the document.
constexpr uint32_t kKupletsToFindFlag = 0x4000000;

void Enrol(const ZmoRef<>& copier, const ZmoMetaType* stored, uint32_t step) {
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(copier), stored, step))
    context->Add(copier);
}

void Enrol(const ZmoRef<>& copier, const Finisher& finisher) {
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(
          Zmo::SegmentOf(copier), ZmoSegmentMigrator::Get(finisher.migrator)))
    context->Add(copier);
}

}  // namespace

WyxResult QoxDerivedPartCopier::PostRestoreMigrate(ZmoMetaContext& context) {
  const uint16_t revision = context.Revision();
  const ZmoMetaType* stored = context.GetMT();
  auto* packet = QoxDPRearchPacket::get(this, false);
  if (revision == 0 && packet) {
    const auto instance = ZmoCast<QoxInstance>(packet->CompDefSource);
    if (instance && instance->GetTemplate()) {
      Enrol(this, stored, kComponentInstanceStep);
      Zmo::IncrementUnsafeCount(this);
    } else {
      SetCompDef(nullptr);
      if (GetDerivedCollector()) GetDerivedCollector()->SetLinkBroken();
    }
  }
  if (revision >= kFirstRevisionWithIdMaps && revision < kFirstRevisionWithKupletTable &&
      IsFlagOn(kKupletsToFindFlag) && packet && packet->Kuplets.empty())
    Enrol(this, stored, kKupletsStep);
  for (const Step& step : kSteps)
    if (step.first <= revision && revision <= step.last) Enrol(this, stored, step.number);

  for (const Finisher& finisher : {kRearch, kOrphans, kCentrePoints, kRootKeyBuilder, kSharedState})
    if (revision < finisher.first_revision_without) Enrol(this, finisher);
  return {};
}
