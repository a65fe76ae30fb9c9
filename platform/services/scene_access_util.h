// How a document's objects are presented: whether they show, and how large work geometry is drawn.
#pragma once

#include <optional>

#include "platform/geometry/matrix3d.h"
#include "platform/geometry/point3d.h"
#include "platform/services/service.h"

class QoxBody;
class QoxNode;

// The ends of a work axis, or opposite corners of a work plane.
struct SvxExtents {
  ZuGePoint3d first;
  ZuGePoint3d second;

  bool operator==(const SvxExtents&) const = default;
};

class SvxSceneAccessUtil : public SvxDocumentService<SvxSceneAccessUtil> {
 public:
  static constexpr WyxGUID kId{"{C2E79DDB-EE0A-4488-A11B-38FFAC7B5CB4}"};

  // The body is visible and has geometry to show.
  virtual bool IsInScene(const ZmoRef<QoxBody>& body) const = 0;
  // Announces that the node was shown or hidden.
  virtual void NotifyVisibility(const ZmoRef<QoxNode>& node) = 0;

  // Nothing for work geometry that is drawn to fit the model.
  virtual std::optional<SvxExtents> GetExtents(const ZmoRef<QoxNode>& node) const = 0;
  virtual void SetExtents(const ZmoRef<QoxNode>& node,
                          const std::optional<SvxExtents>& extents) = 0;
  // Gives `target` the extents of `source`, transformed. True when that changed them.
  virtual bool CopyExtents(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& target,
                           const ZuGeMatrix3d& transform) = 0;
};
