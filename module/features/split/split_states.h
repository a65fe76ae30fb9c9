// The stored inputs of the two split features.
#pragma once

#include "platform/model/core/attribute.h"
#include "platform/model/core/constraint.h"
#include "platform/model/states/state_set.h"

// One tool of a body split: a surface body or a work plane.
class QoxSplitTool : public QoxState {
  ZMO_CLASS(QoxSplitTool, QoxState);

 public:
  QoxSplitTool(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxState>& entity)
      : QoxState(fragment), entity_(entity) {}

  ZmoRef<QoxState> GetEntity() const { return entity_; }
  // Gives another split tool this one's entity. Any other state is left alone.
  void PassValue(const ZmoRef<QoxState>& target) const;
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxSplitTool() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxState> entity_;
};

// Ties a split tool to its entity, and takes on the entity's health.
class QoxSplitToolConstraint : public QoxDirectedConstraint {
  ZMO_CLASS(QoxSplitToolConstraint, QoxDirectedConstraint);

 public:
  QoxSplitToolConstraint(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxState>& entity,
                         const ZmoRef<QoxSplitTool>& tool)
      : QoxDirectedConstraint(fragment), entity_(entity), tool_(tool) {}

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxSplitToolConstraint() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxState> entity_;
  ZmoRef<QoxSplitTool> tool_;
};

// Its members are the tools.
class QoxSplitToolStateSet : public QoxStateSet {
  ZMO_CLASS(QoxSplitToolStateSet, QoxStateSet);

 public:
  explicit QoxSplitToolStateSet(const ZmoRef<QoxFragment>& fragment) : QoxStateSet(fragment) {}

  // Ignores a state that is no split tool.
  void Add(const ZmoRef<QoxState>& state) override;
  // Removes its first entry; false when it has none.
  bool RemoveSplitTool(const ZmoRef<QoxSplitTool>& tool);
  void Clear() override { SetMembers({}); }
  // Gives another set of split tools this one's. Any other state is left alone.
  void PassValue(const ZmoRef<QoxState>& target) const;

  size_t GetSize() const { return GetMembers().size(); }
  // Null for an index out of range.
  ZmoRef<QoxSplitTool> GetSplitTool(int index) const;

 private:
  QoxSplitToolStateSet() = default;
};

// Marks a body split; it holds nothing.
class QoxSplitVolumeData : public QoxState {
  ZMO_CLASS(QoxSplitVolumeData, QoxState);

 public:
  explicit QoxSplitVolumeData(const ZmoRef<QoxFragment>& fragment) : QoxState(fragment) {}

 private:
  QoxSplitVolumeData() = default;
};

// On a result body of a split: which side of the tool it gets.
class QoxSplitBodyOrientationAttrib : public QoxAttribute {
  ZMO_CLASS(QoxSplitBodyOrientationAttrib, QoxAttribute);

 public:
  QoxSplitBodyOrientationAttrib(const ZmoRef<QoxNode>& body, bool behind)
      : QoxAttribute(body), behind_(behind) {}

  bool IsBehindTool() const { return behind_; }

 private:
  QoxSplitBodyOrientationAttrib() = default;
  void Fields(ZmoFields& f);

  bool behind_ = false;
};
