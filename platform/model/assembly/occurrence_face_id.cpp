/*
 * Keeps a face's name with the occurrence path and body id that lead to the body it lies on. The
 * body is looked up anew from a given root on each call.
 */
#include "platform/model/assembly/occurrence_face_id.h"

#include "platform/model/assembly/component_instance.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/naming/name_making.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBoundedFaceId, "{A6E0D3F1-27C8-4B95-9D4E-61F7B08C2A53}");

// Only the node id of `leaf_body` is kept, and it is read here, so the body must not be null.
QoxBoundedFaceId::QoxBoundedFaceId(const ZmoRef<QoxFragment>& fragment,
                                   const ZmoRef<QoxBody>& leaf_body, const ObxFACE& face,
                                   QoxPassiveOccPath path)
    : QoxFaceId(fragment, nullptr, FqxNameMakingManager().MakeFaceName(face)),
      path_(std::move(path)),
      body_id_(leaf_body.Peek()->GetNodeId()) {}

ZmoRef<QoxBody> QoxBoundedFaceId::GetLeafBody(const ZmoRef<QoxComponent>& root) const {
  // Resolve follows demoted instances, so a path stored before they moved can still find its part.
  // The empty path gives null.
  const QoxOccurrencePath instances = QoxOccurrenceUtil::Resolve(root, path_).instances;
  const auto part = instances.empty() ? nullptr : instances.back().Peek()->GetComponent();
  return part ? ZmoCast<QoxBody>(part.Peek()->GetFragment().Peek()->GetNode(body_id_)) : nullptr;
}

void QoxBoundedFaceId::Fields(ZmoFields& f) {
  f(path_);
  f(body_id_);
}
