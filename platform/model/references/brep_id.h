// A stored reference to a face or an edge: its name, and the body in which to look for it.
//
// A reference is matched against the body as it stands when asked, which during a compute is its
// state before the feature. It finds what became of its entity, or nothing: never another.
#pragma once

#include "platform/model/bodies/body.h"
#include "platform/naming/name.h"

class QoxBrepId : public QoxState {
  ZMO_CLASS(QoxBrepId, QoxState);

 public:
  const FqxName& GetName() const { return name_; }
  const ZmoRef<QoxBody>& GetBody() const { return body_; }
  ObxBODY GetModelerBody() const;

  // Several when the entity has been split. Once its body has been consumed, it is looked for on
  // the solids of the part.
  std::vector<ObxENTITY> Match() const;
  // Makes it healthy when it matches, and otherwise comatose, with a diagnosis.
  void UpdateHealth();

  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  QoxBrepId() = default;
  QoxBrepId(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxBody>& body, FqxName name);
  // For an entity of one of the fragment's bodies.
  QoxBrepId(const ZmoRef<QoxFragment>& fragment, const ObxENTITY& entity);

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxBody> body_;
  FqxName name_;
};

class QoxFaceId : public QoxBrepId {
  ZMO_CLASS(QoxFaceId, QoxBrepId);

 public:
  QoxFaceId(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) : QoxBrepId(fragment, face) {}
  QoxFaceId(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxBody>& body, FqxName name)
      : QoxBrepId(fragment, body, std::move(name)) {}

 protected:
  QoxFaceId() = default;
};

class QoxEdgeId : public QoxBrepId {
  ZMO_CLASS(QoxEdgeId, QoxBrepId);

 public:
  QoxEdgeId(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge) : QoxBrepId(fragment, edge) {}

 protected:
  QoxEdgeId() = default;
};
