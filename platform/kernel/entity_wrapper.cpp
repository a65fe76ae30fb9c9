/*
 * Carries a body through the field visitor in one of three ways: cloning hands over a copied value
 * in memory, writing encodes the body into two stored fields, and reading decodes those into a new
 * body. RunOrFail reports a failed encoding or decoding to the visitor.
 */
#include "platform/kernel/entity_wrapper.h"

#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/stored_body.h"
#include "platform/storage/define_class.h"
#include "platform/storage/loading.h"

namespace {

using namespace obx::internal;

// Reading a body is no change that a rollback should undo.
ObxBODY BodyWith(ValuePtr value) {
  const ObxBODY body = Handles::NewBody({});
  Handles::Cell(body)->value = std::move(value);
  return body;
}

// A clone is handed this itself, so it has nothing to write.
struct ClonedValue {
  void Fields(ZmoFields&) {}
  ValuePtr value;
};

void Clone(ZmoFields& f, ObxBODY& body) {
  std::shared_ptr<const ClonedValue> cloned;
  if (f.IsWriting() && body)
    cloned = std::make_shared<ClonedValue>(ClonedValue{CopyOf(*ValueOf(body))});
  f(cloned);
  if (f.IsWriting()) return;
  if (cloned) cloned->value->placement = Placement(cloned->value->placement.Matrix());
  body = cloned ? BodyWith(cloned->value) : ObxBODY();
}

void RunOrFail(ZmoFields& f, const std::function<void()>& work) {
  const WyxResult result = Guarded([&] {
    work();
    return WyxResult();
  });
  if (!result.Succeeded()) f.Fail(result.Text());
}

}  // namespace

void ZmoFieldsOf(ZmoFields& f, ObxBODY& body) {
  if (f.IsCloning()) return Clone(f, body);
  StoredBody stored;
  if (f.IsWriting() && body) RunOrFail(f, [&] { stored = Encode(*Operand(body)); });
  // Both fields are visited even for a null body, so that reading meets the same sequence that
  // writing left.
  f(stored.shape);
  f(stored.rest);
  if (f.IsWriting()) return;
  body = {};
  if (!stored.shape || f.Failed()) return;
  Decoded decoded;
  RunOrFail(f, [&] { decoded = Decode(stored); });
  if (!decoded.value) return;
  body = BodyWith(decoded.value);
  // The body is already assigned here; a failed check marks the fields as failed but does not
  // clear it.
  if (const WyxResult checked = Zmo::AwaitBeforeLoaded(std::move(decoded.check)); !checked.IsOk())
    f.Fail(checked.Text());
}

ZMO_DEFINE(ZmoKernelEntityWrapper, "{5C0B7E42-93A1-4D6F-B8E5-1F27C4A9D360}");

void ZmoKernelEntityWrapper::SetEntity(const ObxBODY& body) {
  body_ = body;
  obx::set_partition(body_, ObxPartition(GetSegment()));
}

void ZmoKernelEntityWrapper::Fields(ZmoFields& f) {
  f(id_);
  f(type_);
  f(use_);
  f(body_);
  // The argument is body_ itself, so the assignment inside changes nothing and only the partition
  // is set.
  if (f.IsReading()) SetEntity(body_);
}
