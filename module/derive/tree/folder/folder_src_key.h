// The source key of a folder: its type. It is one unit with the key builder that it makes, and
// defined beside it.
#pragma once

#include "module/derive/tree/folder_type.h"
#include "platform/derive/nodes/source_key.h"

class TvxDerivedFolderSrcKey : public HlxDerivedSrcKey {
 public:
  explicit TvxDerivedFolderSrcKey(FolderType type = FolderType::kNone) : type_(type) {}

  FolderType GetFolder() const { return type_; }
  void SetFolder(FolderType type);

  // This key if it is of that type, else the one of a folder below its node.
  virtual TvxDerivedFolderSrcKey* FindFolderKey(FolderType type) const;

  bool IsEqualTo(const HlxDerivedSrcKey* other) const override;
  bool CompareKey(const HlxDerivedSrcKey* other) const override;
  HlxKeyGroup GetGroup() const override;
  HlxMatchId GetMatchId() const override { return MatchIdOfFolder(type_); }
  std::wstring Dump_Name() const override { return DumpNameOf(type_); }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

  // Searches the folders of the key's node, and not its components.
  TvxDerivedFolderSrcKey* FindFolderKeyBelow(FolderType type) const;

 private:
  FolderType type_;
};
