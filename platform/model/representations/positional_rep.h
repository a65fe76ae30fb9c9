// A named set of other positions for the occurrences of an assembly.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/geometry/matrix3d.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/core/attribute.h"

class QoxComponent;

class QoxPositionalRep : public QoxAttribute {
  ZMO_CLASS(QoxPositionalRep, QoxAttribute);

 public:
  // The representation that every assembly has, and that moves nothing.
  static std::wstring DefaultName();
  static bool Exists(const ZmoRef<QoxComponent>& assembly, const std::wstring& name);
  // The one that the assembly was left in.
  static std::wstring CurrentName(const ZmoRef<QoxComponent>& assembly);
  static ZmoRef<QoxPositionalRep> Find(const ZmoRef<QoxComponent>& assembly,
                                       const std::wstring& name);
  static ZmoRef<QoxPositionalRep> FindOrAdd(const ZmoRef<QoxComponent>& assembly,
                                            const std::wstring& name);
  // For FindOrAdd.
  QoxPositionalRep(const ZmoRef<QoxComponent>& assembly, std::wstring name);

  const std::wstring& GetName() const { return name_; }
  void MakeCurrent();

  // In place of the position of the path's last instance, in the assembly that holds that.
  std::optional<ZuGeMatrix3d> GetOverride(const QoxPassiveOccPath& path) const;
  // Tells the assembly's users at once.
  void SetOverride(const QoxPassiveOccPath& path, const ZuGeMatrix3d& position);

 private:
  QoxPositionalRep() = default;
  void Fields(ZmoFields& f);

  std::wstring name_;
  bool is_current_ = false;
  std::map<QoxPassiveOccPath, ZuGeMatrix3d> overrides_;
};
