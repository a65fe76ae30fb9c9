// One placing of a component in an assembly. Its node id is its id in occurrence paths.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry/matrix3d.h"
#include "platform/model/core/node.h"

class QoxComponent;
class QoxComponentDef;

class QoxComponentInstance : public QoxNode {
  ZMO_CLASS(QoxComponentInstance, QoxNode);

 public:
  // For QoxAssembly::Place.
  QoxComponentInstance(const ZmoRef<QoxComponentDef>& definition, uint32_t index,
                       const ZuGeMatrix3d& position);

  const ZmoRef<QoxComponentDef>& GetDefinition() const { return definition_; }
  // Opens its document if need be; null when that fails.
  ZmoRef<QoxComponent> GetComponent() const;

  // From the component's coordinates to the assembly's.
  const ZuGeMatrix3d& GetPosition() const { return position_; }
  void SetPosition(const ZuGeMatrix3d& position);

  // 1, 2, 3... among the instances of the same component.
  uint32_t GetInstanceIndex() const { return index_; }
  // Its browser label: "Block:2" unless it was given another.
  std::wstring GetName() const { return GetBrowserLabel(); }
  // Grows along the assembly's browser.
  size_t OrderId() const;
  bool Suppressed() const { return !IsUnsuppressed(); }

  // The bead of a weld. It belongs to the assembly, and is not a part that was placed.
  bool IsWeldbead() const { return is_weld_bead_; }
  void SetWeldbead(bool is) { is_weld_bead_ = is; }
  bool IsLocal() const { return is_weld_bead_; }

  void GetDependencies(QoxDependencies& dependencies) const override;
  void MakeDefaultBrowserLabel() override;

 private:
  QoxComponentInstance() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxComponentDef> definition_;
  uint32_t index_ = 0;
  ZuGeMatrix3d position_;
  bool is_weld_bead_ = false;
};
