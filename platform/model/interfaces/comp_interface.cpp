/*
 * Counts the versions of interface definitions. When the constraint node computes, it sums up the
 * content of its definition and, if the sum differs from the stored one, stores the new sum and
 * raises the version. The node owns the definition, takes its dependencies from it and destroys it
 * when it goes itself. A cloned node points its definition back at itself and joins the registry
 * of its fragment under an id that no other node holds.
 */
#include "platform/model/interfaces/comp_interface.h"

#include "platform/base/check_sum.h"
#include "platform/model/core/fragment.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/interfaces/interface_registry.h"
#include "platform/model/parameters/real.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxCompInterfaceDefinition, "{5B0C1E52-8F1D-4C47-9E6A-3B2D7C9A1F04}");
ZMO_DEFINE(QoxAtomicInterfaceDef, "{C7A2E9D1-4B6F-4E83-A51C-0D9F2B7E6A15}");
ZMO_DEFINE(QoxCompositeInterfaceDef, "{1E8D4B7A-2C9F-4A06-B3E5-7F1A0C6D9B26}");
ZMO_DEFINE(QoxCompInterfaceConstraint, "{9A3F6C2E-7D1B-4F58-8E4A-2B6C0D9E1F37}");

void QoxInterfaceId::Fields(ZmoFields& f) { f(guid_); }

// A definition without a node counts as not suppressed, and only the node's direct suppression is
// asked for.
bool QoxCompInterfaceDefinition::IsSuppressed() const {
  return node_ && node_.Peek()->IsDirectlySuppressed();
}

bool QoxCompInterfaceDefinition::GetParentDefinition(
    ZmoRef<QoxCompositeInterfaceDef>& parent) const {
  // The caller's reference is overwritten in either case, so it is null after a false return.
  parent = parent_;
  return !parent.IsNull();
}

void QoxCompInterfaceDefinition::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  attributes.AddAttr("Id", id_.GetGUID().ToString());
  attributes.AddAttr("Name", name_);
  attributes.AddAttr("Version", version_);
  attributes.AddAttrBool("Derived", derived_);
}

void QoxCompInterfaceDefinition::Fields(ZmoFields& f) {
  f(id_);
  f(name_);
  f(version_);
  f(content_sum_);
  f(attribute_);
  f(kept_);
  f(derived_);
  f(lightweight_);
  f(node_);
  f(parent_);
}

// The order of the additions is part of the sum. Sums are stored, so adding a field or moving one
// makes existing definitions count a new version at their next compute. Name and attribute are
// left out: a renamed Kuplet keeps its version.
uint32_t QoxAtomicInterfaceDef::ComputeContentSum() const {
  CheckSum_CRC32 sum;
  sum.Add(static_cast<uint32_t>(kind_));
  if (geometry_) geometry_.Peek()->AddToCheckSum(sum);
  // A geometry that loses what it stood on, or finds it again, changes what the Kuplet stands for.
  sum.Add(uint32_t{geometry_ && geometry_.Peek()->IsHealthy()});
  // A missing value still adds 0.0, so that each slot keeps its place: 5 in the second slot alone
  // adds 0, 5, 0 and differs from 5 in the first, which adds 5, 0, 0.
  for (const auto& value : values_) sum.Add(value ? value.Peek()->GetValue() : 0.0);
  for (const bool option : options_) sum.Add(uint32_t{option});
  for (const double coordinate : {reference_point_.x, reference_point_.y, reference_point_.z})
    sum.Add(coordinate);
  sum.Add(uint32_t{flip_});
  return sum.GetValue();
}

void QoxAtomicInterfaceDef::GetDependencies(QoxDependencies& dependencies) const {
  if (geometry_) dependencies.Add(geometry_);
  for (const auto& value : values_)
    if (value) dependencies.Add(value);
}

void QoxAtomicInterfaceDef::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxCompInterfaceDefinition::Dump_Attributes(attributes);
  attributes.AddAttr("Kind", kind_);
  attributes.AddAttr("Geometry", geometry_);
  attributes.AddAttrBool("Flip", flip_);
}

void QoxAtomicInterfaceDef::Fields(ZmoFields& f) {
  f(kind_);
  f(geometry_);
  f(values_);
  f(options_);
  f(reference_point_);
  f(flip_);
}

// Takes in the ids of the members only, so a change inside a member raises that member's version
// and not the group's.
uint32_t QoxCompositeInterfaceDef::ComputeContentSum() const {
  CheckSum_CRC32 sum;
  for (const auto& member : members_) sum.Add(static_cast<uint32_t>(member.GetGUID().Hash()));
  return sum.GetValue();
}

void QoxCompositeInterfaceDef::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxCompInterfaceDefinition::Dump_Attributes(attributes);
  attributes.AddAttr("Members", static_cast<uint32_t>(members_.size()));
}

void QoxCompositeInterfaceDef::Fields(ZmoFields& f) { f(members_); }

QoxCompInterfaceConstraint::QoxCompInterfaceConstraint(
    const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxCompInterfaceDefinition>& definition)
    : QoxDirectedConstraint(fragment), definition_(definition) {}

QoxInterfaceId QoxCompInterfaceConstraint::GetInterfaceId() const {
  return definition_ ? definition_.Peek()->GetInterfaceId() : QoxInterfaceId();
}

// A new definition has version 1 and sum 0, so its first compute with any other sum makes it
// version 2, unless the sum was stored beforehand. Computing again with the same content returns
// early and leaves the version at 2.
WyxResult QoxCompInterfaceConstraint::Compute(QoxComputeContext*) {
  if (!definition_) return {};
  const uint32_t sum = definition_.Peek()->ComputeContentSum();
  if (sum == definition_.Peek()->GetContentSum()) return {};
  definition_->SetContentSum(sum);
  definition_->BumpVersion();
  return {};
}

void QoxCompInterfaceConstraint::GetDependencies(QoxDependencies& dependencies) const {
  if (definition_) definition_.Peek()->GetDependencies(dependencies);
}

void QoxCompInterfaceConstraint::MakeDefaultBrowserLabel() {
  if (definition_ && !definition_.Peek()->GetName().empty())
    SetBrowserLabel(definition_.Peek()->GetName());
  else
    MakeNumberedLabel(L"Kuplet");
}

void QoxCompInterfaceConstraint::BeforeDestroy() {
  // The member is emptied before the definition is destroyed, so whatever asks this node for it
  // meanwhile gets null.
  Zmo::Destroy(std::exchange(definition_, {}));
  QoxDirectedConstraint::BeforeDestroy();
}

void QoxCompInterfaceConstraint::Fields(ZmoFields& f) { f(definition_, Owned{}); }

WyxResult QoxCompInterfaceConstraint::PostClone(const QoxCompInterfaceConstraint&,
                                                ZmoCloneCommander&) {
  const auto registry = QoxCompInterfaceRegistry::Ensure(GetFragment());
  if (!registry || !definition_) return {};
  const ZmoRef<QoxCompInterfaceConstraint> self(this);
  definition_->SetNode(self);
  // A fresh id is made only when another node holds this one; a node that finds itself in the
  // registry keeps its id.
  if (const auto holder = registry.Peek()->FindInterface(GetInterfaceId());
      holder && holder != self)
    definition_->SetInterfaceId(QoxInterfaceId(WyxGUID::Create()));
  // The id is read again because it may just have changed. The lookup also keeps a node that is
  // already registered from being appended twice.
  if (!registry.Peek()->FindInterface(GetInterfaceId())) registry->Append(self);
  return {};
}

QoxInterfaceData::QoxInterfaceData(const ZmoRef<QoxCompInterfaceDefinition>& definition) {
  if (!definition) return;
  const QoxCompInterfaceDefinition& read = *definition.Peek();
  kind = read.GetKind();
  id = read.GetInterfaceId();
  name = read.GetName();
  attribute = read.GetAttribute();
  const auto atomic = ZmoCast<QoxAtomicInterfaceDef>(definition);
  // A composite gives only the common part; geometry, values, options and the rest keep their
  // defaults.
  if (!atomic) return;
  geometry = atomic.Peek()->GetRDGeometry();
  values = atomic.Peek()->GetValues();
  options = atomic.Peek()->GetOptions();
  reference_point = atomic.Peek()->GetReferencePoint();
  flip = atomic.Peek()->GetFlip();
}
