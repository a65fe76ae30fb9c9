// Booleans and splits. The blank changes in place and the tool is consumed, also when it had no
// effect; after a failure both are as they were.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

enum class ObxBooleanType { kUnite = 0, kIntersect = 1, kSubtract = 2 };

struct ObxBooleanOptions {
  // Neighbours on one surface become one face, where the boolean touched either and no no-merge
  // mark lies between them.
  bool merge_faces = true;
  // Many tools spread over the blank may be combined with it tile by tile, at the same time: the
  // same body, faring better on many cores. Off, one boolean takes them all.
  bool may_tile = true;
};

namespace obx {

// Solids, sheets and wires unite with their own kind; a disjoint union has several lumps, and a cut
// that removes everything leaves the empty body. A one-sided sheet cuts away (or, intersecting,
// keeps) what lies behind it of a solid or a two-sided sheet, and fails with kToolDoesNotDivide
// when it reaches only part of the way through. A boolean without effect keeps every handle in
// order.
WyxResult boolean(const ObxBODY& tool, const ObxBODY& blank, ObxBooleanType type,
                  const ObxBooleanOptions& options = {}, bool* had_effect = nullptr);

inline WyxResult unite(const ObxBODY& tool, const ObxBODY& blank, bool* had_effect = nullptr) {
  return boolean(tool, blank, ObxBooleanType::kUnite, {}, had_effect);
}
inline WyxResult subtract(const ObxBODY& tool, const ObxBODY& blank, bool* had_effect = nullptr) {
  return boolean(tool, blank, ObxBooleanType::kSubtract, {}, had_effect);
}
inline WyxResult intersect(const ObxBODY& tool, const ObxBODY& blank, bool* had_effect = nullptr) {
  return boolean(tool, blank, ObxBooleanType::kIntersect, {}, had_effect);
}

// Moves the lumps of `bodies` into `target` as they are, without intersecting them.
WyxResult combine_bodies(const std::vector<ObxBODY>& bodies, const ObxBODY& target);

// How far a tool spanned over a body's silhouette may stay short of the body, or reach into it,
// and still divide it along that outline: the outline is found only to within this.
inline constexpr double kSilhouetteGap = 1e-4;

// Makes one new body of each connected piece that the tools cut the blank into, and consumes blank
// and tools. Faces along a cut carry the attributes of the tool's face. Null tools are passed over.
// The pieces come in the order of their middles along x, then y, then z. A tool whose rim runs
// along the blank's silhouette meets the blank within kSilhouetteGap.
WyxResult split_body(const ObxBODY& blank, const std::vector<ObxBODY>& tools,
                     std::vector<ObxBODY>& pieces, const ObxPartition& partition,
                     bool along_silhouette = false);

// Fills the closed cavities of a solid, and drops the lumps that lay inside them.
WyxResult remove_internal_voids(const ObxBODY& body);

// Makes one face of all neighbours on one surface that no no-merge mark divides.
WyxResult merge_faces(const ObxBODY& body);

// Marks the edges that now divide neighbours on one surface, so that later booleans keep them.
WyxResult add_no_merge_attributes(const ObxBODY& body);

// False only when the bodies are certainly apart, or one is empty. Settles no pending boolean.
bool boxes_may_overlap(const ObxBODY& a, const ObxBODY& b);

// False while booleans are pending on the body, and when they could not be settled.
bool is_settled(const ObxBODY& body);

namespace internal {
struct Batch;
}

}  // namespace obx

// While one lives, a union or subtraction of solids whose caller does not ask for `had_effect` only
// consumes its tool and is left pending on the blank. Pending booleans are settled together, in
// parallel, when somebody looks at the body's parts; the outcome is that of doing them one by one.
// IsNULL, snapshots, node ids and the attributes of the body itself do not count as looking.
//
//   ObxBodyRecorder recorder;
//   ObxBooleanBatch batch;
//   ComputeAll();
//   if (!batch.Settle().Succeeded()) { recorder.Rollback(); ComputeAll(); }  // now one by one
class ObxBooleanBatch {
 public:
  ObxBooleanBatch();
  ObxBooleanBatch(const ObxBooleanBatch&) = delete;
  ObxBooleanBatch& operator=(const ObxBooleanBatch&) = delete;
  ~ObxBooleanBatch();

  // Settles what is pending and ends the batching. Fails when any settling failed, now or earlier:
  // such a body lacks its pending booleans and refuses operations until it is restored.
  WyxResult Settle();

 private:
  std::unique_ptr<obx::internal::Batch> batch_;
};
