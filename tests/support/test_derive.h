// A derive for a test, made and edited in a few lines.
//
//   TestPart source("Block.qzk"), target("Target.qzk", source.Folder());
//   const auto block = source.Box({0, 0, 0}, {2, 3, 4});
//   TestDerive derive(target, source, [](auto& root) { root.SetScaleExpression(L"2"); });
//   derive.Edit([&](auto& root) { Exclude(root, block); });
//
// Making and editing end with a recompute of the target; see its Result.
#pragma once

#include <functional>
#include <memory>

#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "tests/support/test_part.h"

template <typename Root>
class TestDeriveWith {
 public:
  using Choose = std::function<void(Root&)>;

  TestDeriveWith(TestPart& target, const ZmoRef<QoxComponent>& source, const Choose& choose = {})
      : target_(target) {
    Root root;
    EXPECT_TRUE(root.InitializeFrom(source, target.Fragment()));
    if (choose) choose(root);
    QoxNodeSet nodes;
    collector_ = root.Build(nodes);
    EXPECT_TRUE(collector_);
    (void)target_.Recompute();
  }
  TestDeriveWith(TestPart& target, const TestPart& source, const Choose& choose = {})
      : TestDeriveWith(target, source.Part(), choose) {}

  const ZmoRef<QoxDerivedCollector>& Collector() const { return collector_; }
  ZmoRef<QoxDerivedCopier> Copier() const { return collector_->GetDerivedCopier(); }

  // The definition tree as an editor would see it.
  std::unique_ptr<Root> Reopen() const {
    auto root = std::make_unique<Root>();
    EXPECT_TRUE(root->Initialize(collector_));
    return root;
  }
  void Edit(const Choose& choose) {
    const auto root = Reopen();
    choose(*root);
    QoxNodeSet nodes;
    EXPECT_TRUE(root->Commit(nodes));
    (void)target_.Recompute();
  }

  // What the derive made of a source object; for a body, that is its feature.
  template <typename T = QoxNode>
  ZmoRef<T> TargetOf(const ZmoRef<>& source) const {
    ZmoRef<> derived;
    Copier()->GetDerivedObj(source, derived);
    return ZmoCast<T>(derived);
  }

 private:
  TestPart& target_;
  ZmoRef<QoxDerivedCollector> collector_;
};

using TestDerive = TestDeriveWith<TvxRootDPNode>;

// These act as the user would, shared object or not, and answer the state that its node ends in.
inline DerivedState Choose(TvxRootDPNode& root, const ZmoRef<>& object, DerivedState state) {
  const TvxDerivedObjSrcKey* key = root.FindSrcKeyOf(object);
  EXPECT_TRUE(key) << "The source does not offer the object.";
  const TvxAllowNonShared allow(root);
  return key ? key->GetParent()->SetState(state) : DerivedState::kMixed;
}
inline DerivedState Include(TvxRootDPNode& root, const ZmoRef<>& object) {
  return Choose(root, object, DerivedState::kDerived);
}
inline DerivedState Exclude(TvxRootDPNode& root, const ZmoRef<>& object) {
  return Choose(root, object, DerivedState::kExcluded);
}
