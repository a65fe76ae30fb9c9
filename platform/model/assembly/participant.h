// An occurrence of a part that takes part in modelling done in the assembly. The assembly holds a
// copy of each of the part's solids, placed where the occurrence puts the part. The copies keep
// the marks on the part's faces, whose ids name nodes of the part: the participant leads back to
// the part's body, and so to the fragment in which those nodes live.
//
//   const auto participant = QoxAssemblyParticipant::Create(instance);
//   size_t index = 0;
//   AssemblyFeatureUtils::GetParticipantForResultBody(participant->GetResultBodies()[0], index);
#pragma once

#include <cstddef>

#include "platform/base/result.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/node.h"

class QoxComponentInstance;

class QoxAssemblyParticipant : public QoxNode {
  ZMO_CLASS(QoxAssemblyParticipant, QoxNode);

 public:
  // In the instance's assembly, with its copies made. Null when the instance places no part.
  static ZmoRef<QoxAssemblyParticipant> Create(const ZmoRef<QoxComponentInstance>& instance);
  // For Create.
  explicit QoxAssemblyParticipant(const ZmoRef<QoxComponentInstance>& instance);

  const ZmoRef<QoxComponentInstance>& GetInstance() const { return instance_; }
  // One for each solid of the part, in the order of QoxPart::GetSolidBodies.
  const QoxBodies& GetResultBodies() const { return results_; }
  // Copies the part's solids again, after the part or the instance's position changed. A copy
  // whose solid is gone is left empty. Fails, changing nothing, when a solid cannot be copied.
  WyxResult Update();
  // The solid of the part whose copy is the result body `index`; null when there is none now, or
  // the part's document cannot be opened.
  ZmoRef<QoxBody> GetSourceBody(size_t index) const;

 private:
  QoxAssemblyParticipant() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxComponentInstance> instance_;
  QoxBodies results_;
};

namespace AssemblyFeatureUtils {

// The participant among whose results the body is, and in `index` its place among them; null
// when the body is no participant's result.
ZmoRef<QoxAssemblyParticipant> GetParticipantForResultBody(const ZmoRef<QoxBody>& body,
                                                           size_t& index);

}  // namespace AssemblyFeatureUtils
