// Which face keeps its name where faces merge while a body is hollowed.
#pragma once

#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"
#include "platform/naming/face_merge.h"

// While it lives, a face that the hollowing makes outlives one that the body had before.
class QoxShellOperationFaceOrderOperator final : public ObxFaceMergeOrder {
 public:
  explicit QoxShellOperationFaceOrderOperator(const ObxBODY& body) : body_(body) {
    for (const ObxFACE& face : obx::get_all_faces(body)) obx::set_mark(face, kOriginalFace);
  }
  ~QoxShellOperationFaceOrderOperator() override { obx::strip_attribs(body_, kOriginalFace); }

  bool ComputesPriorTo(const ObxAttributes& a, const ObxAttributes& b) const override {
    return !a.Find(kOriginalFace) && b.Find(kOriginalFace);
  }

 private:
  static constexpr std::string_view kOriginalFace = "ShellOriginalFace";

  ObxBODY body_;
  FqxFaceMergeOrderScope installed_{*this};
};
