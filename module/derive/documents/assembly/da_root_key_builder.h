// The key builder at the top of a derived assembly. It adds the reduced-memory feature when that is
// wanted, puts the browser in the order in which the occurrences must compute, and hides the
// source's names behind numbered ones when the derive has a rename prefix.
#pragma once

#include <map>
#include <string>

#include "module/derive/tree/root/root_key_builder.h"

class QoxDerivedCompKeyBuilder;
class QoxDerivedAssembly;

class QoxDARootKeyBuilder : public QoxDerCompRootKeyBuilder {
  ZMO_CLASS(QoxDARootKeyBuilder, QoxDerCompRootKeyBuilder);

 public:
  explicit QoxDARootKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerCompRootKeyBuilder(ent) {}

  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  bool OnNotifUpdateBrowser(const ObjKey& object, bool built) override;

 protected:
  bool OnCanVerifySharedState() const override;

 private:
  // What the labels of one compute have been numbered with so far.
  struct Numbering {
    struct Component {
      size_t number = 0;
      size_t occurrences = 0;
    };

    std::map<ZmoRef<QoxComponent>, Component> components;
    std::map<ZmoRef<QoxDerivedCompKeyBuilder>, std::wstring> occurrence_labels;
    std::map<ZmoRef<QoxMultiDerivedEnt>, size_t> objects;
  };

  QoxDARootKeyBuilder() = default;

  ZmoRef<QoxDerivedAssembly> GetDA() const;
  void NumberObject(const ObjKey& object);
  void NumberOccurrence(const ObjKey& object, const std::wstring& prefix);

  Numbering numbering_;
};
