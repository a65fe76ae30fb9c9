// What a document describes: a part or an assembly.
#pragma once

#include <memory>

#include "platform/model/core/node.h"
#include "platform/naming/name_table.h"

class QoxComponent : public QoxObject {
  ZMO_CLASS(QoxComponent, QoxObject);

 public:
  // Of its flag word, which is stored.
  static constexpr uint32_t kLegacyOffsetsFlag = 0x00020000;

  const ZmoRef<QoxFragment>& GetFragment() const { return fragment_; }

  // New whenever the component has changed, and never seen before. Those who use the component
  // keep the stamp that they saw, and so learn of changes made while they were closed.
  const WyxGUID& GetChangeStamp() const { return stamp_; }
  // Takes a new stamp and posts kChanged with the component as sender. The engine calls it after
  // every recompute that did something; call it after a change that needs none, like a new label.
  void NoteChanged();
  // After changes that have all been undone: the component is as it was when it had the stamp.
  void RestoreChangeStamp(const WyxGUID& stamp) { stamp_ = stamp; }

  // The names that the features of the component make and its references use, each held once.
  // It is not stored: names are interned again as they are made and read.
  FqxNameTable& GetNameTable() const { return *name_table_; }

  // Whether the document has its offset-based features keep the offsets of older releases.
  bool UsesLegacyOffsets() const { return IsFlagOn(kLegacyOffsetsFlag); }
  void SetUsesLegacyOffsets(bool legacy) {
    legacy ? SetFlag(kLegacyOffsetsFlag) : UnsetFlag(kLegacyOffsetsFlag);
  }

 protected:
  struct WithFragment {};

  QoxComponent() = default;
  explicit QoxComponent(WithFragment);
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxFragment> fragment_;
  WyxGUID stamp_;
  std::shared_ptr<FqxNameTable> name_table_ = std::make_shared<FqxNameTable>();
};
