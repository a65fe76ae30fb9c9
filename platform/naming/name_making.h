// Making the name by which a stored reference finds one entity again.
#pragma once

#include "platform/kernel/entity.h"
#include "platform/naming/name.h"

class FqxNameTable;

class FqxNameMakingManager {
 public:
  explicit FqxNameMakingManager(FqxNameTable* table = nullptr) : table_(table) {}

  // Each is null for a null entity, and when neither it nor the faces around it have names.
  // A face gets its proto name, or a bounded name when other faces of its body share that.
  FqxName MakeFaceName(const ObxFACE& face) const;
  FqxName MakeEdgeName(const ObxEDGE& edge) const;
  FqxName MakeVertexName(const ObxVERTEX& vertex) const;
  FqxName MakeName(const ObxENTITY& entity) const;

 private:
  FqxNameTable* table_;
};
