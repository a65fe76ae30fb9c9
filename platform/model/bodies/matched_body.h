// States that choose bodies of the part.
#pragma once

#include "platform/model/bodies/body.h"
#include "platform/model/states/state_set.h"

// As a feature's result, a set is made by the feature, and so are its members.
class QoxBodyStateSet : public QoxStateSet {
  ZMO_CLASS(QoxBodyStateSet, QoxStateSet);

 public:
  explicit QoxBodyStateSet(const ZmoRef<QoxFragment>& fragment, const QoxBodies& bodies = {});

  // Those that still exist.
  QoxBodies GetBodies() const { return GetMembersOf<QoxBody>(); }
  // Drops nulls and duplicates.
  void SetBodies(const QoxBodies& bodies);

 protected:
  QoxBodyStateSet() = default;
};

// The bodies that a feature works on.
class QoxMatchedBody : public QoxStateSet {
  ZMO_CLASS(QoxMatchedBody, QoxStateSet);

 public:
  explicit QoxMatchedBody(const ZmoRef<QoxFragment>& fragment, const QoxBodies& bodies = {});

  QoxBodies GetBodies() const { return GetMembersOf<QoxBody>(); }
  void SetBodies(const QoxBodies& bodies);
  // The first; null when there is none.
  ZmoRef<QoxBody> GetBody() const;
  void SetBody(const ZmoRef<QoxBody>& body) { SetBodies({body}); }

 private:
  QoxMatchedBody() = default;
};
