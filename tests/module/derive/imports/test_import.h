// Stands where an importer does: it builds the entities of a derive that has no source document.
#pragma once

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/multi_entity.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

class Import : public testing::Test {
 protected:
  template <typename RootKey>
  ZmoRef<QoxMultiDerivedEnt> Begin(const ZmoRef<QoxDerivedCollector>& derive,
                                   const ZmoRef<QoxDerivedCopier>& copier) {
    collector = derive;
    collector->SetFuture(true);
    collector->Set(CollectorFlag::kMaintainColor, true);
    collector->SetDerivedCopier(copier);
    part.Part()->Insert(collector);
    const auto root = Zmo::New<QoxMultiDerivedEnt>(copier);
    copier->SetRootEnt(root);
    root->SetSrcInfo(Zmo::New<RootKey>(root, root));
    return root;
  }

  // An Ent under `parent`, with a Key that has that name as its key string.
  template <typename Key, typename Ent = QoxMultiDerivedEnt>
  ZmoRef<Key> Add(const ZmoRef<QoxMultiDerivedEnt>& parent, const std::string& name = {},
                  DerivedState state = DerivedState::kDerived) {
    const auto ent = Zmo::New<Ent>(parent);
    ZmoRef<Key> key;
    if constexpr (std::is_constructible_v<Key, std::string, ZmoRef<Ent>>)
      key = Zmo::New<Key>(ent, name, ent);
    else
      (key = Zmo::New<Key>(ent, ent))->SetKeyString(name);
    ent->SetParent(parent);
    ent->SetSrcInfo(key);
    ent->SetName(Wyx::FromUtf8(name));
    ent->SetState(state);
    EXPECT_TRUE(parent->AddNode(ent));
    return key;
  }

  void Update() {
    collector->SetOutOfDate();
    EXPECT_TRUE(solids::Ok(part.Recompute()));
  }

  TestPart part;
  ZmoRef<QoxDerivedCollector> collector;
};
