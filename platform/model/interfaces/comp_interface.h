// Component interfaces (Kuplets): the mating points that a component publishes for assembly.
//
// A Kuplet is a node of its component, `QoxCompInterfaceConstraint`, that owns its definition. An
// atomic definition stands on one geometry (a plane, axis or point that a defining constraint keeps
// on a face, an edge, a work feature or a sketch entity) with up to three value parameters and
// three options; a composite one groups other Kuplets by id. The version of a definition grows
// each time what it stands for changes, so that a copy of it can tell when it is out of date.
//
// Everything outside the model goes through the component's services (comp_interface_service.h),
// which keep the Kuplets of a document in one ordered registry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/geometry/point3d.h"
#include "platform/model/core/constraint.h"
#include "platform/model/interfaces/interface_id.h"

class QoxCompInterfaceConstraint;
class QoxCompositeInterfaceDef;
class QoxGeometry3;
class QoxReal;

// Stored, and copied across documents: the numbers are fixed.
enum class QoxInterfaceKind : uint32_t {
  kMate = 1,       // value parameters are distances
  kAngle = 2,      // value parameters are angles
  kInsert = 4,     // its flip turns over when a derive mirrors it
  kComposite = 8,  // a group of other Kuplets
};

// Up to three of each.
inline constexpr size_t kQoxInterfaceValueCount = 3;
using QoxInterfaceValues = std::array<ZmoRef<QoxReal>, kQoxInterfaceValueCount>;
using QoxInterfaceOptions = std::array<bool, kQoxInterfaceValueCount>;

class QoxCompInterfaceDefinition : public QoxObject {
  ZMO_CLASS(QoxCompInterfaceDefinition, QoxObject);

 public:
  const QoxInterfaceId& GetInterfaceId() const { return id_; }
  void SetInterfaceId(const QoxInterfaceId& id) { id_ = id; }
  virtual QoxInterfaceKind GetKind() const = 0;

  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }
  // Grows with every change of what the definition stands for.
  uint32_t GetVersion() const { return version_; }
  void BumpVersion() { ++version_; }
  // The checksum of the content that the version was counted for.
  uint32_t GetContentSum() const { return content_sum_; }
  void SetContentSum(uint32_t sum) { content_sum_ = sum; }
  virtual uint32_t ComputeContentSum() const = 0;

  uint32_t GetAttribute() const { return attribute_; }
  void SetAttribute(uint32_t attribute) { attribute_ = attribute; }
  // A kept Kuplet is not offered to derives.
  bool IsKept() const { return kept_; }
  void SetKept(bool kept) { kept_ = kept; }
  // Driven by a derive rather than by the user.
  bool IsDerived() const { return derived_; }
  void SetDerived(bool derived) { derived_ = derived; }
  // A Kuplet without geometry of its own in this document, made from another's data.
  bool IsLightweight() const { return lightweight_; }
  void SetLightweight(bool lightweight) { lightweight_ = lightweight; }
  bool IsSuppressed() const;

  // The node that stands for the definition in its document.
  virtual ZmoRef<QoxCompInterfaceConstraint> GetNode() const { return node_; }
  void SetNode(const ZmoRef<QoxCompInterfaceConstraint>& node) { node_ = node; }
  // The composite that holds this one, if any.
  virtual bool GetParentDefinition(ZmoRef<QoxCompositeInterfaceDef>& parent) const;
  void SetParentDefinition(const ZmoRef<QoxCompositeInterfaceDef>& parent) { parent_ = parent; }

  // The nodes that the Kuplet is built on.
  virtual void GetDependencies(QoxDependencies& /*dependencies*/) const {}

  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxCompInterfaceDefinition() = default;

 private:
  void Fields(ZmoFields& f);

  QoxInterfaceId id_;
  std::wstring name_;
  uint32_t version_ = 1;
  uint32_t content_sum_ = 0;
  uint32_t attribute_ = 0;
  bool kept_ = false;
  bool derived_ = false;
  bool lightweight_ = false;
  ZmoRef<QoxCompInterfaceConstraint> node_;
  ZmoRef<QoxCompositeInterfaceDef> parent_;
};

class QoxAtomicInterfaceDef : public QoxCompInterfaceDefinition {
  ZMO_CLASS(QoxAtomicInterfaceDef, QoxCompInterfaceDefinition);

 public:
  QoxAtomicInterfaceDef() = default;

  QoxInterfaceKind GetKind() const override { return kind_; }
  void SetKind(QoxInterfaceKind kind) { kind_ = kind; }

  // The geometry that the Kuplet stands on; null for one made without geometry.
  const ZmoRef<QoxGeometry3>& GetRDGeometry() const { return geometry_; }
  void SetGeometry(const ZmoRef<QoxGeometry3>& geometry) { geometry_ = geometry; }
  const QoxInterfaceValues& GetValues() const { return values_; }
  void SetValue(size_t index, const ZmoRef<QoxReal>& value) { values_.at(index) = value; }
  const QoxInterfaceOptions& GetOptions() const { return options_; }
  void SetOption(size_t index, bool on) { options_.at(index) = on; }
  const ZuGePoint3d& GetReferencePoint() const { return reference_point_; }
  void SetReferencePoint(const ZuGePoint3d& point) { reference_point_ = point; }
  bool GetFlip() const { return flip_; }
  void SetFlip(bool flip) { flip_ = flip; }

  uint32_t ComputeContentSum() const override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 private:
  void Fields(ZmoFields& f);

  QoxInterfaceKind kind_ = QoxInterfaceKind::kMate;
  ZmoRef<QoxGeometry3> geometry_;
  QoxInterfaceValues values_;
  QoxInterfaceOptions options_{};
  ZuGePoint3d reference_point_;
  bool flip_ = false;
};

class QoxCompositeInterfaceDef : public QoxCompInterfaceDefinition {
  ZMO_CLASS(QoxCompositeInterfaceDef, QoxCompInterfaceDefinition);

 public:
  QoxCompositeInterfaceDef() = default;

  QoxInterfaceKind GetKind() const override { return QoxInterfaceKind::kComposite; }
  const QoxInterfaceIds& GetMemberIds() const { return members_; }
  void SetMemberIds(QoxInterfaceIds members) { members_ = std::move(members); }

  uint32_t ComputeContentSum() const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 private:
  void Fields(ZmoFields& f);

  QoxInterfaceIds members_;
};

// The node of a Kuplet. It computes after what the Kuplet stands on, and counts a new version of
// the definition when that has changed.
class QoxCompInterfaceConstraint : public QoxDirectedConstraint {
  ZMO_CLASS(QoxCompInterfaceConstraint, QoxDirectedConstraint);

 public:
  // Makes the node, which owns the definition from then on.
  QoxCompInterfaceConstraint(const ZmoRef<QoxFragment>& fragment,
                             const ZmoRef<QoxCompInterfaceDefinition>& definition);

  const ZmoRef<QoxCompInterfaceDefinition>& GetInterfaceDef() const { return definition_; }
  QoxInterfaceId GetInterfaceId() const;

  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void MakeDefaultBrowserLabel() override;

 protected:
  void BeforeDestroy() override;

 private:
  QoxCompInterfaceConstraint() = default;
  void Fields(ZmoFields& f);
  // A copy joins the registry of its document, under an id of its own if the source's is taken.
  WyxResult PostClone(const QoxCompInterfaceConstraint& source, ZmoCloneCommander& commander);

  ZmoRef<QoxCompInterfaceDefinition> definition_;
};

// What a Kuplet is made from: read from a definition, changed, and handed to the service that
// creates one.
struct QoxInterfaceData {
  QoxInterfaceData() = default;
  explicit QoxInterfaceData(const ZmoRef<QoxCompInterfaceDefinition>& definition);

  QoxInterfaceKind kind = QoxInterfaceKind::kMate;
  QoxInterfaceId id;  // nil: the service chooses one
  std::wstring name;
  uint64_t reserved = 0;  // zeroed before creation
  ZmoRef<QoxGeometry3> geometry;
  QoxInterfaceValues values;
  QoxInterfaceOptions options{};
  ZuGePoint3d reference_point;
  bool flip = false;
  uint32_t attribute = 0;
};
