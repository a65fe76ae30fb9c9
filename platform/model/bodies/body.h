// A body of a part: the lasting node behind which kernel bodies come and go.
#pragma once

#include <vector>

#include "platform/kernel/entity_wrapper.h"
#include "platform/model/states/state.h"

// On a work surface. A body without it is one of the part's solids, closed at present or not.
inline constexpr uint32_t kQoxWorkSurfaceFlag = 0x10000000;

class QoxBody : public QoxState {
  ZMO_CLASS(QoxBody, QoxState);

 public:
  // A surface gets kQoxWorkSurfaceFlag.
  explicit QoxBody(const ZmoRef<QoxFragment>& fragment, Gyx::BodyType type = Gyx::BodyType::kSolid);

  Gyx::BodyType GetType() const { return type_; }
  void SetType(Gyx::BodyType type) { type_ = type; }
  // What the body is kept for; the model's material unless set otherwise.
  Gyx::BodyUse GetUse() const { return use_; }
  void SetUse(Gyx::BodyUse use) { use_ = use; }

  // Null while the body is empty, and once its kernel body has been consumed.
  ObxBODY GetModelerBody() const;
  std::vector<ObxBODY> GetModelerBodies() const;
  // Takes the kernel body over and deletes any other that it held. Marks the body edited.
  void SetModelerBody(const ObxBODY& body);
  // Gives the kernel body up without deleting it.
  ObxBODY ReleaseModelerBody();
  // The same as SetModelerBody, for a kernel body that it held before a compute that is undone:
  // what computed since is not told of it again.
  void PutBackModelerBody(const ObxBODY& body);

  bool IsNull() const override { return GetModelerBody().IsNULL(); }
  void Clear() override { SetModelerBody({}); }
  // A feature has written it; otherwise it is a copy that some feature keeps as an input.
  bool IsResult() const { return is_result_; }

  // The geometry of a body that is not persistent is left out of its file.
  bool IsPersistent() const { return !IsFlagOn(kNotPersistentFlag); }
  void SetPersistent(bool persistent);

  void MakeDefaultBrowserLabel() override;
  // The default label with that number, as "Solid3", unless another body of the fragment has it:
  // false then, and the label stays as it was. Later default labels number on past it.
  bool TakeNumberedLabel(uint32_t number);
  // Its kernel bodies are T-spline bodies, made by a T-spline environment.
  virtual bool IsTSpline() const { return false; }

 protected:
  struct Entry {
    ObxBODY body;
    uint32_t id = 0;

    void Fields(ZmoFields& f);
  };

  QoxBody() = default;
  void BeforeDestroy() override;
  void OnNodeIdChanged() override { ClaimEntries(); }
  // Puts the kernel bodies in this body's partition, under its node id.
  void ClaimEntries() const;

  std::vector<Entry> entries_;

 private:
  friend struct QoxBodyHistory;

  static constexpr uint32_t kNotPersistentFlag = 0x20000000;

  void Fields(ZmoFields& f);
  void FixPtrs(ZmoMetaContext& context);
  bool Holds(const ObxBODY& body) const;
  WyxResult PostClone(const QoxBody& source, ZmoCloneCommander& commander);

  Gyx::BodyType type_ = Gyx::BodyType::kSolid;
  Gyx::BodyUse use_ = Gyx::BodyUse::kModel;
  bool is_result_ = false;
};

using QoxBodies = std::vector<ZmoRef<QoxBody>>;

// A composite: several kernel bodies under one node, each with an id of its own.
class QoxMultiBody : public QoxBody {
  ZMO_CLASS(QoxMultiBody, QoxBody);

 public:
  explicit QoxMultiBody(const ZmoRef<QoxFragment>& fragment,
                        Gyx::BodyType type = Gyx::BodyType::kSurface)
      : QoxBody(fragment, type) {}

  void AddModelerBody(const ObxBODY& body, uint32_t id);
  // In the order of GetModelerBodies.
  std::vector<uint32_t> GetWrapperNodeIds() const;

 protected:
  QoxMultiBody() = default;
};
