// Reaching the bodies of a derive from a test.
#pragma once

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derived_part.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

// Holds one derive at a time. The accessors go through its copier, so Derive has to be called
// before them.
class DerivedBodies : public testing::Test {
 protected:
  // Derives every body of the source, after the other choices.
  TestDerive& Derive(const TestDerive::Choose& choose = {}) {
    // A second call destroys the derive held so far, and a reference returned earlier then
    // dangles.
    return derive_.emplace(target, source, [&](TvxRootDPNode& root) {
      for (const auto& body : source.Part()->GetBodies()) Include(root, body);
      if (choose) choose(root);
    });
  }

  ZmoRef<QoxDerivedPartCopier> Copier() const {
    return ZmoCast<QoxDerivedPartCopier>(derive_->Copier());
  }
  ZmoRef<QoxDerivedBodyFolderKeyBuilder> Folder() const {
    return ZmoCast<QoxDerivedBodyFolderKeyBuilder>(
        Copier()->FindFolderKey(FolderType::kSolidBodies));
  }
  ZmoRef<QoxBodyKeyBuilder> KeyOf(const ZmoRef<QoxBody>& body) const {
    return ZmoCast<QoxBodyKeyBuilder>(Copier()->FindSrcKeyOf(body));
  }

  // Of the target's solids.
  std::vector<double> Volumes() const { return VolumesOf(target); }
  static std::vector<double> VolumesOf(const TestPart& part) {
    std::vector<double> volumes;
    for (const ObxBODY& body : part.Part()->GetSolidModelerBodies())
      volumes.push_back(std::round(solids::Volume(body) * 1e6) / 1e6);
    return volumes;
  }

  TestPart source{"Source.qzk"};
  TestPart target{"Target.qzk", source.Folder()};

 private:
  // Declared after both parts and therefore destroyed before them.
  std::optional<TestDerive> derive_;
};
