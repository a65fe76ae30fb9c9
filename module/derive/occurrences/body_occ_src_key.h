// The source keys of an occurrence of a derived assembly, and of its bodies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/derive/tree/component/comp_src_key.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/geometry/bbox.h"
#include "platform/kernel/entity.h"
#include "platform/naming/generated_names.h"

// Bodies to use in place of an occurrence's own, in its component's coordinates.
struct QoxPendingBodies {
  std::vector<ObxBODY> bodies;
  // They may be consumed. Otherwise they are copied, and occurrences that are given the same ones
  // share one cached body.
  bool combine_in_place = false;
  // The part's bodies of which they are simplified copies, one for each; or none.
  std::vector<ObxBODY> originals;

  const std::vector<ObxBODY>& ColorSources() const {
    return originals.empty() ? bodies : originals;
  }
};

class TvxBodyOccFeatSrcKey : public TvxDerivedObjSrcKey {
 public:
  // A style name, and whether an assembly imposes it.
  const std::wstring& GetCol() const { return color_; }
  bool IsAssyColOverride() const { return color_is_override_; }
  void SetCol(std::wstring color, bool is_override);
  const QoxPendingBodies& GetPendingBodies() const { return pending_; }
  void SetPendingBodies(QoxPendingBodies pending) { pending_ = std::move(pending); }
  bool IsFailedBooleanOperation() const { return failed_boolean_; }
  void SetFailedBooleanOperation(bool failed) { failed_boolean_ = failed; }
  // The names that the entities of the occurrence's feature are to answer to, handed over by
  // whoever chose the bodies. Nothing when none were handed: the feature then keeps what it has.
  const std::optional<FqxGeneratedNames>& GetGeneratedNames() const { return generated_names_; }
  void SetGeneratedNames(FqxGeneratedNames names) { generated_names_ = std::move(names); }

  bool CompareKey(const HlxDerivedSrcKey* other) const override { return other != this; }
  // An occurrence's bodies need not be shared, and may be changed whatever is built on them.
  bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>&) const override { return true; }
  bool OnPostInitialize() override { return true; }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  std::wstring color_;
  bool color_is_override_ = false;
  QoxPendingBodies pending_;
  bool failed_boolean_ = false;
  std::optional<FqxGeneratedNames> generated_names_;
};

class TvxBodyOccSrcKey : public TvxDerivedCompSrcKey {
 public:
  // Setting it also excludes the node; the mark goes when the node is included again.
  bool IsExcludedBySW() const { return excluded_by_shrinkwrap_; }
  void SetExcludedBySW(bool excluded);
  // In the design view that was applied last.
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // The node's marks. Lifting an exclusion joins the occurrence again if it is visible.
  bool IsKeepState() const;
  bool IsExcluedBySize() const;
  bool IsExcluedByVisibility() const;
  void SetKeepState(bool keep);
  void SetExcluedBySize(bool excluded);
  void SetExcluedByVisibility(bool excluded);

  // In the coordinates of its own component.
  BBox GetBBox() const;
  // Null once the leaf has been dropped.
  TvxBodyOccFeatSrcKey* GetBodyOccFeatKey() const;

  bool CompareKey(const HlxDerivedSrcKey* other) const override;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  void IncludeAgain();

  bool excluded_by_shrinkwrap_ = false;
  bool visible_ = true;
};

// Around the solids of a part; empty for an assembly.
BBox BoxOfSolids(const ZmoRef<QoxComponent>& component);
