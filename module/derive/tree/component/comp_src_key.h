// The source key of a component: its occurrence path, and where it stands. It is one unit with the
// key builder that it makes, and defined beside it.
#pragma once

#include <optional>

#include "module/derive/tree/folder/folder_src_key.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/assembly/passive_occ_path.h"

class QoxComponent;
class QoxComponentInstance;
class TvxDerivedObjSrcKey;

class TvxDerivedCompSrcKey : public TvxDerivedFolderSrcKey {
 public:
  explicit TvxDerivedCompSrcKey(QoxPassiveOccPath path = {})
      : TvxDerivedFolderSrcKey(FolderType::kComponent), path_(std::move(path)) {}

  // Empty for the source root.
  const QoxPassiveOccPath& GetSrcPath() const { return path_; }
  void SetSrcPath(QoxPassiveOccPath path);
  const ZuGeMatrix3d& GetPos() const { return position_; }
  void SetPos(const ZuGeMatrix3d& position) { position_ = position; }
  // What a positional representation says of the occurrence; the identity when it says nothing.
  bool HasPosOverride() const { return position_override_.has_value(); }
  ZuGeMatrix3d GetPosOverride() const { return position_override_.value_or(ZuGeMatrix3d()); }
  void SetPosOverride(const ZuGeMatrix3d& position) { position_override_ = position; }
  void ClearPosOverride() { position_override_.reset(); }

  // The last instance of the path; null for the source root, and when the path leads nowhere.
  ZmoRef<QoxComponentInstance> GetInstance() const;
  ZmoRef<QoxComponent> GetSrcComp() const;
  bool IsAssembly() const;

  // This key, or the one below it that has that path.
  TvxDerivedCompSrcKey* FindCompKeyOf(const QoxPassiveOccPath& path) const;
  // The key of a source object of this component.
  TvxDerivedObjSrcKey* FindSrcKeyOf(const ZmoRef<>& object,
                                    FolderType type = FolderType::kNone) const;
  // Among this component's own folders.
  TvxDerivedFolderSrcKey* FindFolderKey(FolderType type) const override;

  bool IsEqualTo(const HlxDerivedSrcKey* other) const override;
  // As the assembly orders its instances.
  bool CompareKey(const HlxDerivedSrcKey* other) const override;
  HlxMatchId GetMatchId() const override { return MatchIdOfInstance(path_.LastId()); }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  QoxPassiveOccPath path_;
  ZuGeMatrix3d position_;
  std::optional<ZuGeMatrix3d> position_override_;
};
