// A component whose features make bodies.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/geometry/bbox.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/entity_wrapper.h"
#include "platform/model/documents/component.h"

class QoxBody;
class QoxFeature;
class QoxGeometry3;
class QoxStopNode;

class QoxPart : public QoxComponent {
  ZMO_CLASS(QoxPart, QoxComponent);

 public:
  // An empty part in `segment`.
  static ZmoRef<QoxPart> Create(ZmoSegment* segment);
  explicit QoxPart(WithFragment);

  ZmoSegment* GetBRepSegment() const { return GetSegment(); }
  const ZmoRef<QoxStopNode>& GetStopNode() const { return stop_node_; }
  // Puts the node in the browser just before the stop node.
  void Insert(const ZmoRef<QoxNode>& node);

  // In the order in which they compute.
  std::vector<ZmoRef<QoxFeature>> GetAllFeatures() const;

  // The body that the first solid goes into. It exists from the start, empty.
  const ZmoRef<QoxBody>& GetStoredSolidBody() const { return stored_solid_; }
  // A body for a new feature to make: the stored solid body while no feature has that.
  ZmoRef<QoxBody> NewBody(Gyx::BodyType type = Gyx::BodyType::kSolid);
  // The bodies that features have made and that have geometry now, by node id. The copies that
  // features keep as their inputs are not among them.
  std::vector<ZmoRef<QoxBody>> GetBodies() const;
  std::vector<ZmoRef<QoxBody>> GetSolidBodies() const;
  std::vector<ObxBODY> GetSolidModelerBodies() const;
  // Its work planes, axes and points, by node id: those of its own fragment that no sketch drew.
  std::vector<ZmoRef<QoxGeometry3>> GetAllWorkGeometries() const;
  // The body that holds the entity; null when it is none of this part's.
  ZmoRef<QoxBody> GetBody(const ObxENTITY& entity) const;
  // Around all of GetBodies.
  BBox GetPartBox() const;

  // What the features tell the part while they compute. It holds until the next recompute.
  struct BodyChanges {
    std::set<uint32_t> modified;             // node ids
    std::map<uint32_t, ZuGeMatrix3d> moved;  // with the sum of their moves
    // A feature changed a body while the history was rolled back before its end.
    bool under_rollback = false;
  };
  void NoteModifiedBody(uint32_t body_id) { changes_.modified.insert(body_id); }
  void NoteTransformedBody(uint32_t body_id, const ZuGeMatrix3d& matrix);
  void NoteRollback(bool rolled_back) { changes_.under_rollback |= rolled_back; }
  // Whether the stop node stands before the last feature.
  bool IsRolledBack() const;
  const BodyChanges& GetBodyChanges() const { return changes_; }

 protected:
  QoxPart() = default;

 private:
  friend class QoxRecompute;

  void Fields(ZmoFields& f);

  ZmoRef<QoxStopNode> stop_node_;
  ZmoRef<QoxBody> stored_solid_;
  BodyChanges changes_;
};
