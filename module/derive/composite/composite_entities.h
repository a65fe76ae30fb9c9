// The entities of a composite derive. Each leaf makes a body of faces chosen on another, and its
// composite collects those. Faces and bodies are not stored: the maker of the derive sets the faces
// again after a load. Their definition tree has no source to be built from: it mirrors the stored
// entities, which make their nodes as the nodes make them.
#pragma once

#include <vector>

#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/nodes/leaf_node.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/kernel/entity.h"

class QoxCompositeDerivedEnt : public QoxMultiDerivedEnt {
  ZMO_CLASS(QoxCompositeDerivedEnt, QoxMultiDerivedEnt);

 public:
  QoxCompositeDerivedEnt() = default;
  explicit QoxCompositeDerivedEnt(const ZmoRef<QoxDerivedCopier>& copier)
      : QoxMultiDerivedEnt(copier) {}

  // One for each leaf that has computed since ComputeBodies.
  std::vector<ObxBODY>& GetBodies() { return bodies_; }
  const QoxDerivedEnts& GetReferenceToChildren() const { return GetChildren(); }
  // Empties that list and has each leaf make its body, up to the first that fails.
  virtual WyxResult ComputeBodies();

  bool PostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;

 protected:
  bool OnCreate(std::unique_ptr<HlxBaseDerivedNode>& node,
                HlxMultiDerivedNode* parent) const override;

 private:
  std::vector<ObxBODY> bodies_;
};

class QoxCompositeLeafDerivedEnt : public QoxLeafDerivedEnt {
  ZMO_CLASS(QoxCompositeLeafDerivedEnt, QoxLeafDerivedEnt);

 public:
  explicit QoxCompositeLeafDerivedEnt(std::vector<ObxFACE> faces = {}) : faces_(std::move(faces)) {}

  // All of one body.
  void SetFaces(std::vector<ObxFACE> faces) { faces_ = std::move(faces); }
  // In the scratch partition: a copy of their body if they are all its faces, else a sheet. Null
  // without faces.
  const ObxBODY& GetBody() const { return body_; }
  WyxResult ComputeBodies();

  using QoxLeafDerivedEnt::Compute;
  WyxResult Compute(const HlxBaseDerivedNode* node, QoxComputeContext* context,
                    QoxNodeSet& nodes) override;

 protected:
  bool OnCreate(std::unique_ptr<HlxBaseDerivedNode>& node,
                HlxMultiDerivedNode* parent) const override;

 private:
  std::vector<ObxFACE> faces_;
  ObxBODY body_;
};

class HlxRootCorvaneNode : public HlxRootDerivedNode {
 public:
  // Builds the tree from the entities of the derive; false when it has none.
  bool InitFromCorvaneObject(const ZmoRef<QoxDerivedCollector>& collector);
};

class HlxCompositeNode : public HlxMultiDerivedNode {
 protected:
  // Both take the children along.
  bool OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const override;
  bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                HlxCreate what) const override;
};

class HlxCompositeLeafDerivedNode : public HlxLeafDerivedNode {
 protected:
  bool OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const override;
  bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                HlxCreate what) const override;
};
