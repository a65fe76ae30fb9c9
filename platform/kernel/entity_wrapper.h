// Storing bodies in documents.
//
// A body is stored with its handles' ids and its attributes. Bodies that share geometry share it in
// the file, and an unchanged body always gives the same bytes.
#pragma once

#include <cstdint>

#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/storage/object.h"

namespace Gyx {
enum class BodyType : uint32_t { kSolid = 0, kSurface = 1 };
// What a body is kept for. The numbers are stored.
enum class BodyUse : uint32_t {
  kModel = 0,      // the material of the model
  kReference = 1,  // shown to refer to, and not to be built on
};
}  // namespace Gyx

// Makes an ObxBODY a field. Loading and cloning give a new body in the scratch partition, without a
// node id: the holder claims it with obx::set_partition and obx::set_node_id.
void ZmoFieldsOf(ZmoFields& f, ObxBODY& body);

// Holds one body. Destroying the wrapper does not delete it.
class ZmoKernelEntityWrapper : public ZmoIDed {
  ZMO_CLASS(ZmoKernelEntityWrapper, ZmoIDed);

 public:
  ZmoKernelEntityWrapper() = default;

  const ObxBODY& GetEntity() const { return body_; }
  // The body moves to the partition of the wrapper's segment.
  void SetEntity(const ObxBODY& body);

  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  Gyx::BodyType GetType() const { return type_; }
  void SetType(Gyx::BodyType type) { type_ = type; }
  Gyx::BodyUse GetUse() const { return use_; }
  void SetUse(Gyx::BodyUse use) { use_ = use; }

 private:
  void Fields(ZmoFields& f);

  ObxBODY body_;
  uint32_t id_ = 0;
  Gyx::BodyType type_ = Gyx::BodyType::kSolid;
  Gyx::BodyUse use_ = Gyx::BodyUse::kModel;
};
