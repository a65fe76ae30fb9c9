// A stored reference to a face of a part as one occurrence of an assembly shows it. It lives in a
// document that uses the assembly, and depends on nothing there.
#pragma once

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/references/brep_id.h"

class QoxComponent;

class QoxBoundedFaceId : public QoxFaceId {
  ZMO_CLASS(QoxBoundedFaceId, QoxFaceId);

 public:
  // `face` lies on `leaf_body`, a body of the part at `path`.
  QoxBoundedFaceId(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxBody>& leaf_body,
                   const ObxFACE& face, QoxPassiveOccPath path);

  const QoxPassiveOccPath& GetOccurrencePath() const { return path_; }
  // Null when the occurrence or its body is gone from `root`.
  ZmoRef<QoxBody> GetLeafBody(const ZmoRef<QoxComponent>& root) const;

 private:
  QoxBoundedFaceId() = default;
  void Fields(ZmoFields& f);

  QoxPassiveOccPath path_;
  uint32_t body_id_ = 0;
};
