/*
 * Runs an operation on bodies as all or nothing. Commit hands the operation a Change, which
 * records in one Lineage what becomes of the shapes and queues the results. BuildValues then turns
 * the queued shapes into values through that lineage, and Publish stores them only when everything
 * before it has succeeded. Operations are numbered as they start, and an injected fault picks the
 * ones to fail by that number.
 */
#include "platform/kernel/internal/commit.h"

#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRepTools_History.hxx>
#include <Standard_NoSuchObject.hxx>
#include <csignal>
#include <cstring>

#include "platform/kernel/internal/face_merger.h"
#include "platform/kernel/internal/lineage.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/progress.h"
#include "platform/kernel/topology.h"

namespace {

// The operations from `first` to `first + count - 1` are to fail; the default count of 0 means
// none.
struct Fault {
  uint64_t first = 0, count = 0;
  ObxInjectedFault::Kind kind{};
};

uint64_t operations = 0;
Fault fault;

// The first page is never mapped. The address is not null, which the undefined-behaviour sanitizer
// would stop at before the fault; it is read through volatiles, so that the compiler can neither
// see it nor write the bytes itself instead of calling the C library.
constexpr uintptr_t kUnmappedAddress = 64;
char* volatile nowhere = reinterpret_cast<char*>(kUnmappedAddress);
volatile size_t some_bytes = 4096;

void FailIfDue(uint64_t operation) {
  // Subtracting, rather than adding `first` and `count`, keeps a huge count from wrapping round.
  // With first 12 and count 2, operations 12 and 13 fail, while 14 gives a difference of 2 and
  // passes.
  if (operation < fault.first || operation - fault.first >= fault.count) return;
  switch (fault.kind) {
    case ObxInjectedFault::Kind::kException:
      break;
    case ObxInjectedFault::Kind::kSignal:
      raise(SIGSEGV);
      break;
    case ObxInjectedFault::Kind::kFault:
      *nowhere = 1;
      break;
    case ObxInjectedFault::Kind::kFaultInRuntime:
      std::memset(nowhere, 1, some_bytes);
      break;
  }
  // kException comes straight here; kSignal does so only if a handler returns from the raise.
  throw Standard_Failure("it was made to fail");
}

}  // namespace

// `n` counts on from the operations already started: after 11 of them, 1 means the very next,
// number 12. There is one fault for the whole program, so a second object replaces the first
// one's.
ObxInjectedFault::ObxInjectedFault(uint64_t n, Kind kind, uint64_t repeat)
    : first_(operations + n) {
  fault = {first_, repeat, kind};
}

ObxInjectedFault::~ObxInjectedFault() { fault = {}; }

uint64_t obx::operation_count() { return operations; }

namespace obx::internal {
namespace {

Owner OwnerOf(const ObxENTITY& entity) { return Handles::Cell(entity)->serial; }

}  // namespace

struct Change::Result {
  ObxBODY body;
  std::optional<TopoDS_Shape> shape;  // until it is built into `value`
  ValuePtr value;                     // with neither, the body is consumed
  ObxBODY* out = nullptr;
};

Change::Change() : lineage_(std::make_unique<Lineage>()) {}
Change::~Change() = default;

TopoDS_Shape Change::Use(const ObxENTITY& entity) {
  const ValuePtr value = Operand(entity);
  if (entity.Kind() == ObxKind::kBody) {
    lineage_->AddBody(*value, OwnerOf(entity));
  } else {
    // Anything smaller than a body brings only itself and its parts, each at its present shape;
    // the rest of its body is not followed.
    for (const ObxENTITY& part : get_all_entities(entity)) Continue(part, ShapeOf(part));
  }
  return ShapeOf(entity);
}

void Change::Follow(BRepBuilderAPI_MakeShape& algorithm) {
  Follow([&](const TopoDS_Shape& shape) -> TopTools_ListOfShape {
    try {
      return algorithm.Modified(shape);
    } catch (const Standard_NoSuchObject&) {
      return {};  // how some algorithms answer for a shape that they were not given
    }
  });
}

void Change::Follow(const BRepTools_History& history) {
  Follow([&](const TopoDS_Shape& shape) { return history.Modified(shape); });
}

void Change::Follow(const std::function<TopTools_ListOfShape(const TopoDS_Shape&)>& images_of) {
  lineage_->Follow(images_of);
}

void Change::Continue(const ObxENTITY& entity, const TopoDS_Shape& made) {
  const ValuePtr value = Operand(entity);
  lineage_->AddEntity(*value, OwnerOf(entity), entity.Id(), made);
}

void Change::Forget(const TopoDS_Shape& shape) { lineage_->Forget(shape); }

void Change::Generate(const ObxENTITY& source, const TopoDS_Shape& made, ObxRole role,
                      uint32_t index) {
  lineage_->AddMade(made, role, index, get_attribs(source));
}

void Change::Generate(const ObxENTITY& source, const TopTools_ListOfShape& made, ObxRole role) {
  // The index tells apart the shapes made from one source: three of them get 0, 1 and 2, in list
  // order.
  uint32_t index = 0;
  for (const TopoDS_Shape& shape : made) Generate(source, shape, role, index++);
}

void Change::Attach(const TopoDS_Shape& shape, ObxAttributePtr attribute) {
  lineage_->Attach(shape, std::move(attribute));
}

void Change::SetTagManager(const ObxTagManager* tags) { lineage_->SetTagManager(tags); }

TopoDS_Shape Change::MergeFaces(const TopoDS_Shape& shape) {
  return internal::MergeFaces(shape, *lineage_,
                              [](const TopoDS_Shape&, const TopoDS_Shape&) { return true; });
}

TopoDS_Shape Change::MergeFaces(
    const TopoDS_Shape& shape,
    const std::function<bool(const TopoDS_Shape&, const TopoDS_Shape&)>& wanted) {
  return internal::MergeFaces(shape, *lineage_, wanted);
}

TopoDS_Shape Change::MergeFaces(
    const TopoDS_Shape& shape,
    const std::function<bool(const TopoDS_Shape&, const TopoDS_Shape&)>& wanted,
    std::vector<TopoDS_Shape>& carried) {
  return internal::MergeFaces(shape, *lineage_, wanted, &carried);
}

void Change::Replace(const ObxBODY& body, const TopoDS_Shape& shape) {
  Operand(body);
  results_.push_back({.body = body, .shape = shape});
}

void Change::Replace(const ObxBODY& body, ValuePtr value) {
  results_.push_back({.body = body, .value = std::move(value)});
}

void Change::Create(const ObxPartition& partition, const TopoDS_Shape& shape, ObxBODY& out) {
  // The handle is made here, but `out` stays untouched until Publish, so a later failure leaves
  // the caller's variable as it was.
  results_.push_back({.body = Handles::NewBody(partition), .shape = shape, .out = &out});
}

void Change::Create(const ObxPartition& partition, ValuePtr value, ObxBODY& out) {
  results_.push_back({.body = Handles::NewBody(partition), .value = std::move(value), .out = &out});
}

void Change::Consume(const ObxBODY& body) {
  // An entry with neither shape nor value makes Publish store a null value, which is what consumes
  // the body. A null handle is passed over.
  if (body) results_.push_back({.body = body});
}

void Change::BuildValues() {
  for (Result& result : results_) {
    if (!result.shape) continue;
    if (result.out) {
      // Without an owner no entity keeps its handle, so the new body numbers its entities from 1;
      // attributes still come along.
      result.value = lineage_->Build(*result.shape, kNoOwner, 1);
      // It may hold shapes that live on in the bodies it was made from.
      if (results_.size() > 1) result.value->placement = Placement(ZuGeMatrix3d::kIdentity);
      continue;
    }
    // New entities are numbered from the old table's next id, so that none takes an id the body
    // has used before.
    const BodyValue& before = *ValueOf(result.body);
    result.value = lineage_->Build(*result.shape, OwnerOf(result.body), before.table->NextId());
    result.value->body_attributes = before.body_attributes;
    // The mark lasts only while the result is still of dimension 2; a sheet that becomes a solid
    // loses it.
    result.value->two_sided = before.two_sided && result.value->table->Dimension() == 2;
  }
}

// Moves the values out of the results, so it can run only once, after BuildValues.
void Change::Publish() {
  for (Result& result : results_) SetValue(result.body, std::move(result.value));
  for (const Result& result : results_)
    if (result.out) *result.out = result.body;
}

WyxResult Commit(const std::function<WyxResult(Change&)>& operation) {
  // Asked before counting, so an operation stopped here takes no number and does not shift which
  // one an injected fault hits.
  if (ObxKernelProgress::Current().IsInterruptRequested())
    return WyxResult(kInterrupted, kKernelSource);
  const uint64_t number = ++operations;
  Change change;
  const WyxResult result = Guarded([&]() -> WyxResult {
    if (const WyxResult done = operation(change); !done.Succeeded()) return done;
    change.BuildValues();
    // Comes after all the work and just before publishing, so an injected failure tests that even
    // a late one leaves the bodies unchanged.
    FailIfDue(number);
    return {};
  });
  if (result.Succeeded()) change.Publish();
  return result;
}

WyxResult CommitNew(const ObxPartition& partition, ObxBODY& out,
                    const std::function<TopoDS_Shape()>& make) {
  return Commit([&](Change& change) {
    change.Create(partition, make(), out);
    return WyxResult();
  });
}

}  // namespace obx::internal
