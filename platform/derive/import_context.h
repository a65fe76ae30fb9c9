// What the importer says about the objects of an associative import.
#pragma once

#include <set>

#include "platform/model/core/attribute.h"

class QoxDerivedCollector;
class QoxDerivedKeyBuilder;

class QoxAssociativeImportContext : public QoxAttribute {
  ZMO_CLASS(QoxAssociativeImportContext, QoxAttribute);

 public:
  // For SetInvisibleOverride.
  explicit QoxAssociativeImportContext(const ZmoRef<QoxDerivedCollector>& import);

  // The user has hidden the object, or one above it, so that it is to have no target.
  static bool HasInvisibleOverride(const ZmoRef<QoxDerivedKeyBuilder>& object);
  // Takes effect at the next compute.
  static void SetInvisibleOverride(const ZmoRef<QoxDerivedKeyBuilder>& object, bool invisible);

 private:
  QoxAssociativeImportContext() = default;
  void Fields(ZmoFields& f);

  std::set<ZmoRef<QoxDerivedKeyBuilder>> invisible_;
};
