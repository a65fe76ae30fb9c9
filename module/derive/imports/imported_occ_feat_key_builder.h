// The bodies of an occurrence of an associative import. They come from key builders that this one
// owns, and not from a part. Outside an import it is a plain occurrence's.
#pragma once

#include <string>
#include <vector>

#include "module/derive/imports/imported_single_body_key_builder.h"
#include "module/derive/occurrences/body_occ_feat_key_builder.h"

class QoxImportedBodyOccFeatKeyBuilder : public QoxBodyOccFeatKeyBuilder {
  ZMO_CLASS(QoxImportedBodyOccFeatKeyBuilder, QoxBodyOccFeatKeyBuilder);

 public:
  using BodyKey = ZmoRef<QoxImportedSingleBodyKeyBuilder>;

  explicit QoxImportedBodyOccFeatKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxBodyOccFeatKeyBuilder(ent) {}

  const std::vector<BodyKey>& GetBodyKeyBuilders() const { return bodies_; }
  // Takes it over, from any other owner.
  void AddBody(const BodyKey& body);
  // Gives it up without destroying it.
  void RemoveBody(const BodyKey& body);
  // Destroys them.
  void RemoveAllBodies();
  // Null when none has that path.
  BodyKey GetImportedSingleBodyKey(const std::string& path) const;

  // Whether an imported occurrence around the bodies has an appearance; `name` then gets that of
  // the outermost. The answer is kept as IsAssyColOverride.
  bool GetAssyColOverride(std::wstring& name);

  void OnDeleteTargetNodes() override;

 protected:
  BodyKey GetBodyKey(const ObxBODY& body) const;

  std::vector<ObxBODY> GetOccBodies() const override;
  void OnCopyColor(const ObxBODY& source, const ObxBODY& copy, const std::wstring& color,
                   bool all_same) const override;
  void ApplyColor(const ObxBODY& body) override;
  void BeforeDestroy() override;

 private:
  QoxImportedBodyOccFeatKeyBuilder() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);
  WyxResult PostClone(const QoxImportedBodyOccFeatKeyBuilder& source, ZmoCloneCommander& commander);

  std::vector<BodyKey> bodies_;
};
