// A named choice of the occurrences that an assembly does without.
#pragma once

#include <set>
#include <string>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/core/attribute.h"

class QoxComponent;

class QoxLevelOfDetail : public QoxAttribute {
  ZMO_CLASS(QoxLevelOfDetail, QoxAttribute);

 public:
  // An empty name stands for the whole assembly.
  static bool Exists(const ZmoRef<QoxComponent>& assembly, const std::wstring& name);
  static ZmoRef<QoxLevelOfDetail> Find(const ZmoRef<QoxComponent>& assembly,
                                       const std::wstring& name);
  static ZmoRef<QoxLevelOfDetail> FindOrAdd(const ZmoRef<QoxComponent>& assembly,
                                            const std::wstring& name);
  // For FindOrAdd.
  QoxLevelOfDetail(const ZmoRef<QoxComponent>& assembly, std::wstring name);

  const std::wstring& GetName() const { return name_; }

  bool Suppresses(const QoxPassiveOccPath& path) const { return suppressed_.contains(path); }
  // Tells the assembly's users at once.
  void SetSuppressed(const QoxPassiveOccPath& path, bool suppressed);

 private:
  QoxLevelOfDetail() = default;
  void Fields(ZmoFields& f);

  std::wstring name_;
  std::set<QoxPassiveOccPath> suppressed_;
};
