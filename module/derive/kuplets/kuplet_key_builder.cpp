/*
 * Copies a Kuplet from the source component of a derive into the target and keeps the copy in step
 * with its source. A source key creates the key builder, OnBuildNode makes the first copy through
 * CopyKuplet, and OnUpdateNode replaces it when the source's version changes or its body is left
 * out. These steps share the source id, the target id and the version last copied. CopyKuplet
 * takes an atomic path, which maps geometry and value parameters into the target, or a composite
 * path, which joins the targets of the members.
 */
#include "module/derive/kuplets/kuplet_key_builder.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "module/derive/kuplets/geometry_mapping.h"
#include "module/derive/kuplets/kuplet_drivers.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/parameters/variable_table.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/comp_interface_service.h"

TVQO_DEFINE(QoxKupletKeyBuilder, "{7E0E4CA9-F9A6-4F7F-8A2E-DF9677DCC44F}");

namespace {

// Enough for the longest double that to_chars writes.
constexpr size_t kLongestNumber = 32;
// How many numbers on either side of a shown value are tried before the nearest text is taken.
constexpr int kNeighboursTried = 8;

// A node that is no Kuplet constraint gives a nil id, which callers test for instead of an error.
QoxInterfaceId IdOfNode(const ZmoRef<QoxNode>& node) {
  const auto kuplet = ZmoCast<QoxCompInterfaceConstraint>(node);
  return kuplet ? kuplet.Peek()->GetInterfaceId() : QoxInterfaceId();
}

// A definition stands for its node. A member of a composite is a Kuplet of its own, which a derive
// takes on its own, so that the composite can take its target.
ZmoRef<> NodeStandingFor(const ZmoRef<>& object) {
  if (const auto definition = ZmoCast<QoxCompInterfaceDefinition>(object))
    return definition.Peek()->GetNode();
  return object;
}

// Where the derive puts the source's point: through the component's place, then the derive.
ZuGePoint3d PlacedPoint(const QoxKupletKeyBuilder& key, const ZuGePoint3d& point) {
  return key.GetDerTransform().matrix * (key.GetTransform() * point);
}

// A mirroring derive turns an insert Kuplet over.
void PlaceLikeTheDerive(const QoxKupletKeyBuilder& key, QoxInterfaceData& data) {
  if (key.GetDerTransform().mirror_plane != DerivedMirrorPlane::kNone &&
      data.kind == QoxInterfaceKind::kInsert)
    data.flip = !data.flip;
  // The point is placed for each kind of Kuplet, mirrored or not; only the flip above depends on
  // the kind.
  data.reference_point = PlacedPoint(key, data.reference_point);
}

// Shared end of the atomic and composite paths. A null `created` means that creation failed, and
// `target` is then left as it was. The callers have already checked that TrgManage() is not null.
bool TakeCreated(QoxKupletKeyBuilder& key, const ZmoRef<QoxCompInterfaceDefinition>& created,
                 QoxInterfaceId& target) {
  if (!created) return false;
  target = created.Peek()->GetInterfaceId();
  key.TrgManage()->SetDerived(target, true);
  if (const auto copier = key.GetCopier()) copier->AddToNewNodes(created.Peek()->GetNode());
  return true;
}

// The value of a parameter as it shows in `system`, with as few digits as read back to the very
// same number in `unit`: "30 deg" stays so, and an angle whose degrees have no short form loses
// nothing on its way through them.
std::wstring ExactDisplayValue(const QoxReal& source, const QoxUnitComplex& unit,
                               const QoxUnitSystem& system) {
  // The shown number is tried first, then its neighbours, until a text evaluates to exactly
  // `value`. The text goes through the same evaluator in `unit` and `system`, so the roundings of
  // both unit changes are part of the test.
  const double value = source.GetValue();
  const QoxUnitComplex& shown_in = source.GetUnitType();
  const std::wstring unit_name = L' ' + shown_in.Name(system);
  const auto text_of = [&](double shown) {
    std::array<char, kLongestNumber> digits;
    const char* begin = digits.data();
    // Without a precision, to_chars writes the shortest digits that give the same double back,
    // with a point whatever the locale. It adds no terminating zero, so the text is bounded by the
    // returned pointer.
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), shown).ptr;
    return std::wstring(begin, end) + unit_name;
  };
  // The comparison is exact on purpose: a tolerance would accept a text that changes the parameter
  // slightly. A text that cannot be evaluated counts as not reading back.
  const auto reads_back = [&](const std::wstring& text) {
    const QoxEvaluation read = QoxUnitParserUtil::Evaluate(text, unit, system);
    return read && read.value == value;
  };
  const double shown = shown_in.FromInternal(value, system);
  const std::wstring shortest = text_of(shown);
  if (reads_back(shortest)) return shortest;
  // The change of unit rounds: a neighbour of the shown number comes back exactly.
  double below = shown;
  double above = shown;
  // Each step moves one representable double further out on both sides, so the nearest texts are
  // tried first. From 30 the first step tries 29.999999999999996, then 30.000000000000004; eight
  // steps give at most sixteen extra evaluations.
  for (int step = 0; step < kNeighboursTried; ++step) {
    below = std::nextafter(below, -std::numeric_limits<double>::infinity());
    above = std::nextafter(above, std::numeric_limits<double>::infinity());
    for (const double nearby : {below, above})
      if (const std::wstring text = text_of(nearby); reads_back(text)) return text;
  }
  // No neighbour came back exactly, so the result may differ from the source value by a rounding
  // error.
  return shortest;
}

}  // namespace

// A stored id wins; the node is asked only when the key was made without one.
QoxInterfaceId TvxKupletSrcKey::GetEffectiveId() const {
  return id_.IsNil() ? IdOfNode(GetSrcNode()) : id_;
}

// Compares the stored ids, not the effective ones: a key that knows its Kuplet only by node
// differs here from one that holds the id. The key builder's own IsEqualTo compares effective ids.
bool TvxKupletSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* kuplet = dynamic_cast<const TvxKupletSrcKey*>(other);
  return kuplet && kuplet->id_ == id_ && TvxDerivedObjSrcKey::IsEqualTo(other);
}

// Orders by GUID when both keys store an id, and leaves the order to the base class as soon as one
// does not. A key of another type gives false.
bool TvxKupletSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* kuplet = dynamic_cast<const TvxKupletSrcKey*>(other);
  if (!kuplet) return false;
  if (!id_.IsNil() && !kuplet->id_.IsNil()) return id_.GetGUID() < kuplet->id_.GetGUID();
  return TvxDerivedObjSrcKey::CompareKey(other);
}

bool TvxKupletSrcKey::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  return TvxDerivedObjSrcKey::HasObj(NodeStandingFor(object), side);
}

// Replaces whatever builder was passed in, and does so before the base call, so that the base
// class works on a Kuplet builder.
bool TvxKupletSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                               const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxKupletKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

void QoxKupletKeyBuilder::Fields(ZmoFields& f) {
  f(id_src_);
  f(id_trg_);
  f(cached_src_version_);
}

// Asks the base class for its node directly, since the GetSrcNode of this class looks the node up
// by the very id that is missing here.
QoxInterfaceId QoxKupletKeyBuilder::GetEffectiveSrcId() const {
  return id_src_.IsNil() ? IdOfNode(QoxDerivedObjKeyBuilder::GetSrcNode()) : id_src_;
}

// Null when the source occurrence has no component, so callers must test the result; the two
// target accessors below follow the same rule.
SvxQueryCompInterface* QoxKupletKeyBuilder::SrcQuery() const {
  const auto component = GetSrcOccComp();
  return component ? SvxQueryCompInterface::Of(component) : nullptr;
}

SvxQueryCompInterface* QoxKupletKeyBuilder::TrgQuery() const {
  const auto component = GetTrgComp();
  return component ? SvxQueryCompInterface::Of(component) : nullptr;
}

SvxManageCompInterface* QoxKupletKeyBuilder::TrgManage() const {
  const auto component = GetTrgComp();
  return component ? SvxManageCompInterface::Of(component) : nullptr;
}

ZmoRef<QoxCompInterfaceDefinition> QoxKupletKeyBuilder::GetSrcKuplet() const {
  const SvxQueryCompInterface* query = SrcQuery();
  return query ? query->FindInterfaceDefinition(GetEffectiveSrcId()) : nullptr;
}

ZmoRef<QoxCompInterfaceDefinition> QoxKupletKeyBuilder::GetTrgKuplet() const {
  const SvxQueryCompInterface* query = TrgQuery();
  return query ? query->FindInterfaceDefinition(id_trg_) : nullptr;
}

bool QoxKupletKeyBuilder::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* kuplet = dynamic_cast<const TvxKupletSrcKey*>(key);
  return kuplet && kuplet->GetEffectiveId() == GetEffectiveSrcId();
}

// Stores the effective id, so a builder set from a key that had only a node still holds an id of
// its own afterwards, provided that the node is a Kuplet.
bool QoxKupletKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* kuplet = dynamic_cast<const TvxKupletSrcKey*>(key);
  if (!kuplet) return false;
  id_src_ = kuplet->GetEffectiveId();
  return QoxDerivedObjKeyBuilder::Set(key);
}

// A builder of another type counts as having a nil id, which sends the comparison to the base
// class.
bool QoxKupletKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  const auto kuplet = ZmoCast<QoxKupletKeyBuilder>(other);
  const QoxInterfaceId mine = GetEffectiveSrcId();
  const QoxInterfaceId theirs = kuplet ? kuplet.Peek()->GetEffectiveSrcId() : QoxInterfaceId();
  if (!mine.IsNil() && !theirs.IsNil()) return mine.GetGUID() < theirs.GetGUID();
  return QoxDerivedObjKeyBuilder::CompareKey(other);
}

// With a stored id the node is looked up anew in the source component on each call, so it follows
// the id and not a node remembered earlier.
ZmoRef<QoxNode> QoxKupletKeyBuilder::GetSrcNode() const {
  if (id_src_.IsNil()) return QoxDerivedObjKeyBuilder::GetSrcNode();
  const SvxQueryCompInterface* query = SrcQuery();
  return query ? query->GetInterfaceNode(id_src_) : nullptr;
}

bool QoxKupletKeyBuilder::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  return QoxDerivedObjKeyBuilder::HasObj(NodeStandingFor(object), side);
}

// CopyKuplet can succeed and leave id_trg_ nil when the Kuplet is left out. The source version is
// recorded only after a successful copy, as OnUpdateNode compares against it.
bool QoxKupletKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                      const ZmoRef<QoxFragment>& fragment) {
  const auto source = ZmoCast<QoxCompInterfaceConstraint>(node);
  if (!source || !CopyKuplet(*this, source.Peek()->GetInterfaceId(), id_trg_)) return false;
  if (const SvxQueryCompInterface* query = TrgQuery()) SetTrgNode(query->GetInterfaceNode(id_trg_));
  cached_src_version_ = source.Peek()->GetInterfaceDef().Peek()->GetVersion();
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

// The first driver that is a body occurrence decides: the body is left out unless its state is
// kJoin. Kuplets with no such driver, as on a sketch, give false.
bool QoxKupletKeyBuilder::IsDriverLeftOut() const {
  std::vector<ZmoRef<QoxDerivedKeyBuilder>> drivers;
  CollectKupletDriverKeyBuilders(*this, SrcQuery(), GetEffectiveSrcId(), drivers);
  for (const auto& driver : drivers)
    if (const auto occurrence = ZmoCast<QoxBodyOccFeatKeyBuilder>(driver))
      return occurrence.Peek()->GetState() != DerivedState::kJoin;
  return false;
}

// Adopts a Kuplet already in the target instead of copying one. With `copied_at` 7, a target of
// version 5 sets the cached version to 7, while one of version 9 leaves it alone, as does a
// `copied_at` of 0.
bool QoxKupletKeyBuilder::TakeOldTarget(const QoxInterfaceId& id, uint32_t copied_at) {
  id_trg_ = id;
  const SvxQueryCompInterface* query = TrgQuery();
  const auto node = query ? query->GetInterfaceNode(id) : nullptr;
  if (!node) return false;
  SetTrgNode(node);
  // A copy that grew a version of its own since is no longer what the source was then.
  const auto definition = node.Peek()->GetInterfaceDef();
  if (copied_at != 0 && definition && definition.Peek()->GetVersion() <= copied_at)
    cached_src_version_ = copied_at;
  return true;
}

// Replaces the copy when it is out of date, unless `built` says that the node has been built
// already.
bool QoxKupletKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                       bool& built) {
  const auto source = ZmoCast<QoxCompInterfaceConstraint>(node);
  if (!source) return false;
  const uint32_t version = source.Peek()->GetInterfaceDef().Peek()->GetVersion();
  if (!built) {
    const SvxQueryCompInterface* target_query = TrgQuery();
    const bool is_lightweight = target_query && target_query->IsLightweight(id_trg_);
    // A lightweight target skips the driver test: while its body stays left out the test would
    // hold at each update, and the Kuplet would be deleted and made again each time.
    const bool has_changed =
        version != cached_src_version_ || (!is_lightweight && IsDriverLeftOut());
    if (has_changed) {
      bool was_kept = false;
      if (const auto old = GetTrgNode()) {
        // The flag must be read before the deletion, while id_trg_ still names the old Kuplet.
        // Deleting before copying also frees the source's id, which CopyAtomicKuplet gives up when
        // the target already has a Kuplet of that id.
        was_kept = target_query && target_query->GetKeptFlag(id_trg_);
        QoxNodeSet doomed;
        doomed.Add(old);
        QoxFeatureUtil::DeleteNodes(doomed);
      }
      // Cleared first because CopyKuplet may succeed without writing the id, which would leave
      // that of the deleted Kuplet in place.
      id_trg_ = QoxInterfaceId();
      SetTrgNode(nullptr);
      if (!CopyKuplet(*this, source.Peek()->GetInterfaceId(), id_trg_)) return false;
      if (target_query) SetTrgNode(target_query->GetInterfaceNode(id_trg_));
      if (SvxManageCompInterface* manage = TrgManage(); manage && was_kept)
        manage->SetKeptFlag(id_trg_, true);
      // A failed copy returns before this line, so a version that differed still differs at the
      // next update and the copy is tried again.
      cached_src_version_ = version;
    }
  }
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

// Names go one way, from source to target, so a name given to the target Kuplet is overwritten
// here. Renaming only on a difference avoids needless changes to the target.
bool QoxKupletKeyBuilder::OnUpdateBrowser(bool) {
  const SvxQueryCompInterface* source = SrcQuery();
  const SvxQueryCompInterface* target = TrgQuery();
  SvxManageCompInterface* manage = TrgManage();
  if (!source || !target || !manage || id_trg_.IsNil()) return true;
  const std::wstring name = source->GetInterfaceName(GetEffectiveSrcId());
  if (name != target->GetInterfaceName(id_trg_)) manage->RenameInterface(id_trg_, name);
  return true;
}

// Only a lightweight target is deleted here, and it must be asked for while its id is still held.
// Other targets are left to the base class.
bool QoxKupletKeyBuilder::OnDestroy() {
  const SvxQueryCompInterface* query = TrgQuery();
  if (!id_trg_.IsNil() && query && query->IsLightweight(id_trg_)) {
    if (SvxManageCompInterface* manage = TrgManage()) manage->DeleteInterface(id_trg_);
    id_trg_ = QoxInterfaceId();
    SetTrgNode(nullptr);
  }
  return QoxDerivedObjKeyBuilder::OnDestroy();
}

// The derived mark is taken off while the id is still known. Without `force` the id stays, so the
// builder can still find its former target.
bool QoxKupletKeyBuilder::OnMakeIndependent(bool force) {
  if (!id_trg_.IsNil()) {
    if (SvxManageCompInterface* manage = TrgManage()) manage->SetDerived(id_trg_, false);
    if (force) id_trg_ = QoxInterfaceId();
  }
  return QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
}

// Reports the target only when its fragment has no parent fragment and the builder stores a source
// id, since that id is what identifies the Kuplet in the report.
void QoxKupletKeyBuilder::OnLogPatientForMissingShared() {
  const auto target = GetTrgNode();
  if (target && !target.Peek()->GetFragment().Peek()->GetParentFragment() && !id_src_.IsNil())
    GetDerCollector()->AddPatient(QoxDerivedObjDiagnosis::kNotExported, target, id_src_);
}

// Writes the source id as stored, so it can be nil although the effective id is not. The version
// is hexadecimal: 26 appears as 0x1a.
void QoxKupletKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedObjKeyBuilder::Dump_Attributes(attributes);
  attributes.AddAttr("%FN7idSrc", id_src_.GetGUID().ToString());
  attributes.AddAttr("idTrg", id_trg_.GetGUID().ToString());
  std::wostringstream version;
  version << L"0x" << std::hex << cached_src_version_;
  attributes.AddAttr("CachedSrcVersion", version.str());
}

// True means that nothing failed, not that a Kuplet was made: callers must test `target` for nil.
bool CopyKuplet(QoxKupletKeyBuilder& key, const QoxInterfaceId& source, QoxInterfaceId& target) {
  const SvxQueryCompInterface* query = key.SrcQuery();
  if (!query) return false;
  return query->GetInterfaceType(source) == QoxInterfaceKind::kComposite
             ? CopyCompositeKuplet(key, source, target)
             : CopyAtomicKuplet(key, source, target);
}

// Ends in one of three ways: a Kuplet on mapped geometry, one made from the source's data alone,
// or none, with true returned and `target` untouched.
bool CopyAtomicKuplet(QoxKupletKeyBuilder& key, const QoxInterfaceId& source,
                      QoxInterfaceId& target) {
  const SvxQueryCompInterface* query = key.SrcQuery();
  SvxManageCompInterface* manage = key.TrgManage();
  if (!query || !manage) return false;
  const auto definition = query->FindInterfaceDefinition(source);
  if (!definition) return false;

  QoxInterfaceData data(definition);
  data.reserved = 0;
  const auto mapped =
      MapKupletGeometry(key.GetParentCompSrcKey(), query->GetInterfaceGeometry(source));
  if (!mapped) {
    const auto component = key.GetParentCompSrcKey();
    if (component && !component.Peek()->MakesUnplacedKuplets()) return true;
    // Made from the source's own data, standing on nothing of the target.
    PlaceLikeTheDerive(key, data);
    ZmoRef<QoxCompInterfaceDefinition> created;
    return manage->CreateInterfaceFromData(data, created) &&
           TakeCreated(key, ZmoCast<QoxAtomicInterfaceDef>(created), target);
  }

  if (const auto copier = key.GetCopier()) copier->AddToNewNodes(mapped);
  data.geometry = mapped;
  const QoxInterfaceKind kind = query->GetInterfaceType(source);
  for (size_t i = 0; i < kQoxInterfaceValueCount; ++i) {
    data.options[i] = query->GetOption(source, i);
    // An empty value slot stays empty, but a value that cannot be mapped fails the copy before any
    // Kuplet is created.
    const auto value = query->GetValueParameter(source, i);
    data.values[i] = value ? MapKupletValueParameter(key, value, kind) : nullptr;
    if (value && !data.values[i]) return false;
  }
  if (manage->FindInterface(source)) data.id = QoxInterfaceId();  // taken: a new id
  // Each path calls this once: a second call would turn a mirrored insert back and move the point
  // twice.
  PlaceLikeTheDerive(key, data);
  const auto created = ZmoCast<QoxAtomicInterfaceDef>(manage->CreateInterface(data));
  if (!TakeCreated(key, created, target)) return false;
  manage->SetInterfaceAttribute(target, query->GetInterfaceAttribute(source));
  return true;
}

// Uses the targets its members already have and copies only the rest. The folder computes
// composites last for this reason; before that, members would be copied twice.
bool CopyCompositeKuplet(QoxKupletKeyBuilder& key, const QoxInterfaceId& source,
                         QoxInterfaceId& target) {
  const SvxQueryCompInterface* query = key.SrcQuery();
  SvxManageCompInterface* manage = key.TrgManage();
  const auto component = key.GetParentCompSrcKey();
  if (!query || !manage || !component) return false;

  QoxInterfaceIds members;
  query->GetMemberIds(source, members, true);
  QoxInterfaceIds targets;
  // With members A, B and C, where A has the target a, B is copied now as b and C is left out,
  // `targets` becomes {a, b}. A member that fails to copy fails the composite.
  for (const auto& member : members) {
    const auto derived = ZmoCast<QoxKupletKeyBuilder>(
        component.Peek()->FindSrcKeyOf(query->GetInterfaceNode(member), FolderType::kKuplets));
    QoxInterfaceId copy;
    if (derived && !derived.Peek()->GetTrgId().IsNil())
      copy = derived.Peek()->GetTrgId();
    else if (!CopyKuplet(key, member, copy))
      return false;
    // A member that was left out has no id to join with.
    if (!copy.IsNil()) targets.push_back(copy);
  }
  const auto created = ZmoCast<QoxCompositeInterfaceDef>(
      manage->CreateCompositeInterface(query->GetInterfaceName(source), targets, source));
  return TakeCreated(key, created, target);
}

// An empty result means failure, and CopyAtomicKuplet then gives up the copy. That includes a
// parameter found as derived whose target node is missing or is no QoxReal.
ZmoRef<QoxReal> MapKupletValueParameter(QoxKupletKeyBuilder& key, const ZmoRef<QoxReal>& source,
                                        QoxInterfaceKind kind) {
  const auto component = key.GetParentCompSrcKey();
  if (!source || !component) return {};
  // Derived already: the Kuplet takes that copy.
  if (const auto derived = component.Peek()->FindSrcKeyOf(source, FolderType::kNone))
    return ZmoCast<QoxReal>(derived.Peek()->GetTrgNode());

  // Otherwise a parameter of the target's own, typed in as the source shows its value.
  const auto fragment = key.GetTrgFragment();
  const QoxUnitManager units =
      fragment ? QoxUnitManager::LookupUnitManager(fragment) : QoxUnitManager();
  // The fragment is used below without a test of its own, so this check has to stop a missing
  // fragment as well.
  if (!units) return {};
  // The same unit serves the read-back test and the creation of the parameter; with two different
  // ones the text could pass the test and still give another value.
  const QoxUnitComplex unit =
      kind == QoxInterfaceKind::kAngle ? QoxUnitComplex::Angle() : QoxUnitComplex::Length();
  const std::wstring text = ExactDisplayValue(*source.Peek(), unit, units.CurrentUnitSystem());
  const std::wstring name = fragment->Variables().NextDimensionName();
  ZmoRef<QoxReal> parameter;
  if (!QoxUnitUtil::CreateRealAndEqn(text, fragment, unit, name, parameter).Succeeded() ||
      !parameter)
    return {};
  if (const auto copier = key.GetCopier()) copier->AddToNewNodes(parameter);
  return parameter;
}
