// Booleans left pending on a body, and settling many of them in few calls.
//
// Tools whose boxes are apart can be applied in any order, and so at once. A chain of pending
// booleans is therefore cut into waves of such tools, each one call of the N-way algorithm.
#include <algorithm>
#include <span>

#include "platform/kernel/internal/boolean_values.h"
#include "platform/kernel/internal/box_tree.h"
#include "platform/kernel/internal/commit.h"

namespace obx::internal {

struct PendingBoolean {
  // A long chain must not be released by recursion.
  ~PendingBoolean() {
    while (earlier && earlier.use_count() == 1) earlier = std::move(earlier->earlier);
  }

  std::shared_ptr<PendingBoolean> earlier;
  ValuePtr tool;
  ObxBooleanType type{};
  ObxBooleanOptions options;
  Bnd_Box tool_box;
  Bnd_Box body_box;  // holds the body after this boolean
};

struct Batch {
  Batch* outer = nullptr;
  bool is_open = true;
  std::set<ObxBODY> bodies;
  WyxResult failure;
};

namespace {

using Sequence = std::span<const PendingBoolean* const>;

Batch* innermost_batch = nullptr;

// Without face merging each piece of a face belongs to the first operand that has it, however the
// tools are grouped; so then tools of one kind may overlap within a wave.
bool MayOverlap(const PendingBoolean& a, const PendingBoolean& b) {
  return a.type == b.type && !a.options.merge_faces;
}

std::vector<int> WavesOf(Sequence sequence) {
  std::vector<Bnd_Box> boxes;
  for (const PendingBoolean* boolean : sequence) boxes.push_back(boolean->tool_box);
  const BoxTree tree(boxes);
  std::vector<int> waves(sequence.size());
  for (size_t i = 0; i < sequence.size(); ++i)
    for (const size_t j : tree.Meeting(boxes[i]))
      if (j < i) waves[i] = std::max(waves[i], waves[j] + !MayOverlap(*sequence[i], *sequence[j]));
  return waves;
}

// Ids are set aside in the order of the sequence, so faces are as old as they would be one by one.
ValuePtr ApplyInWaves(ValuePtr value, Sequence sequence, FaceEvents& events) {
  const std::vector<int> waves = WavesOf(sequence);
  std::map<std::pair<int, ObxBooleanType>, std::vector<Tool>> calls;
  uint32_t next_id = value->table->NextId();
  for (size_t i = 0; i < sequence.size(); ++i) {
    calls[{waves[i], sequence[i]->type}].push_back({sequence[i]->tool, next_id});
    next_id += sequence[i]->tool->table->NextId();
  }
  for (auto& [call, tools] : calls) {
    const BooleanRequest request{call.second, sequence.front()->options, std::move(tools),
                                 std::max(next_id, value->table->NextId()), &events};
    if (ValuePtr changed = ComputeBoolean(*value, request)) value = std::move(changed);
  }
  return value;
}

// What the pieces of a face are called, when it is both split and merged, depends on which came
// first. Halving the sequence brings the two apart.
ValuePtr Apply(const ValuePtr& value, Sequence sequence) {
  FaceEvents events;
  const ValuePtr result = ApplyInWaves(value, sequence, events);
  const auto was_merged = [&](uint32_t face) { return events.merged.contains(face); };
  if (sequence.size() == 1 || std::ranges::none_of(events.split, was_merged)) return result;
  const size_t half = sequence.size() / 2;
  return Apply(Apply(value, sequence.first(half)), sequence.subspan(half));
}

ValuePtr ApplyChain(ValuePtr value, const PendingBoolean* latest) {
  std::vector<const PendingBoolean*> chain;
  for (; latest; latest = latest->earlier.get()) chain.push_back(latest);
  std::ranges::reverse(chain);
  for (auto first = chain.begin(); first != chain.end();) {
    const auto last = std::find_if(first, chain.end(), [&](const PendingBoolean* boolean) {
      return boolean->options.merge_faces != (*first)->options.merge_faces;
    });
    value = Apply(value, {first, last});
    first = last;
  }
  return value;
}

// Booleans are only left pending under the default order, and must be settled under it.
class DefaultMergeOrder {
 public:
  DefaultMergeOrder() { set_face_merge_order(nullptr); }
  DefaultMergeOrder(const DefaultMergeOrder&) = delete;
  ~DefaultMergeOrder() { set_face_merge_order(installed_); }

 private:
  const ObxFaceMergeOrder* installed_ = get_face_merge_order();
};

}  // namespace

ValuePtr Defer(const ObxBODY& blank, const ValuePtr& tool, ObxBooleanType type,
               const ObxBooleanOptions& options) {
  const BodyValue* value = PeekValue(blank);
  if (!innermost_batch || !innermost_batch->is_open || get_face_merge_order()) return nullptr;
  if (!value || !value->failure.Succeeded() || type == ObxBooleanType::kIntersect) return nullptr;
  if (value->table->Dimension() != 3 || tool->table->Dimension() != 3) return nullptr;
  if (!options.may_tile) return nullptr;

  const auto boolean = std::make_shared<PendingBoolean>();
  boolean->earlier = value->pending;
  boolean->tool = tool;
  boolean->type = type;
  boolean->options = options;
  boolean->tool_box = tool->Box();
  boolean->body_box = LooseBox(*value);
  if (type == ObxBooleanType::kUnite) boolean->body_box.Add(boolean->tool_box);

  const ValuePtr deferred = CopyOf(*value);
  deferred->pending = boolean;
  innermost_batch->bodies.insert(blank);
  return deferred;
}

void AdoptIfUnsettled(const ObxBODY& body) {
  if (!innermost_batch || is_settled(body)) return;
  innermost_batch->bodies.insert(body);
  if (const WyxResult& failure = PeekValue(body)->failure; !failure.Succeeded())
    innermost_batch->failure = failure;
}

Bnd_Box LooseBox(const BodyValue& value) {
  return value.pending ? value.pending->body_box : value.Box();
}

void SettlePending(BodyValue& value) {
  const std::shared_ptr<PendingBoolean> latest = std::exchange(value.pending, nullptr);
  const DefaultMergeOrder order;
  ValuePtr settled;
  const WyxResult result = Commit([&](Change&) {
    settled = ApplyChain(CopyOf(value), latest.get());
    return WyxResult();
  });
  if (result.Succeeded()) {
    value = *settled;
    return;
  }
  value.failure = result;
  for (Batch* batch = innermost_batch; batch; batch = batch->outer) batch->failure = result;
}

}  // namespace obx::internal

bool obx::is_settled(const ObxBODY& body) {
  const internal::BodyValue* value = internal::PeekValue(body);
  return !value || (!value->pending && value->failure.Succeeded());
}

ObxBooleanBatch::ObxBooleanBatch() : batch_(std::make_unique<obx::internal::Batch>()) {
  batch_->outer = std::exchange(obx::internal::innermost_batch, batch_.get());
}

ObxBooleanBatch::~ObxBooleanBatch() { obx::internal::innermost_batch = batch_->outer; }

WyxResult ObxBooleanBatch::Settle() {
  batch_->is_open = false;
  for (const ObxBODY& body : batch_->bodies) obx::internal::ValueOf(body);
  return batch_->failure;
}
