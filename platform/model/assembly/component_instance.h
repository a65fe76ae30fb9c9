// One placement of a part or an assembly in an assembly. Its node id is its step in an occurrence
// path.
#pragma once

#include <string>

#include "platform/geometry/matrix3d.h"
#include "platform/model/core/node.h"

class QoxComponent;
class QoxComponentDef;

class QoxComponentInstance : public QoxNode {
  ZMO_CLASS(QoxComponentInstance, QoxNode);

 public:
  // `index` counts the instances of one definition from 1.
  QoxComponentInstance(const ZmoRef<QoxComponentDef>& definition, const ZuGeMatrix3d& position,
                       uint32_t index);

  const ZmoRef<QoxComponentDef>& GetDefinition() const { return definition_; }
  // Null when its document cannot be opened.
  ZmoRef<QoxComponent> GetComponent() const;
  uint32_t GetInstanceIndex() const { return index_; }
  // Its place among the assembly's instances.
  uint32_t OrderId() const { return GetChronoId(); }

  // In the assembly's coordinates.
  const ZuGeMatrix3d& GetPosition() const { return position_; }
  void SetPosition(const ZuGeMatrix3d& position);
  bool Suppressed() const { return !IsUnsuppressed(); }
  // A weld bead belongs to its assembly, which makes it local: it has no instances of its own.
  bool IsWeldbead() const { return is_weld_bead_; }
  void SetWeldbead(bool is) { is_weld_bead_ = is; }
  bool IsLocal() const { return is_weld_bead_; }

  void GetDependencies(QoxDependencies& dependencies) const override;
  // The document's name without its extension, and the index: "Block:2".
  void MakeDefaultBrowserLabel() override;

 private:
  QoxComponentInstance() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxComponentDef> definition_;
  ZuGeMatrix3d position_;
  uint32_t index_ = 0;
  bool is_weld_bead_ = false;
};
