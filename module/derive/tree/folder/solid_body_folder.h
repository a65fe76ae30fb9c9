// What the documents ask of the folder that holds a derive's solid bodies, which the bodies' own
// key builders fill. The copier and the collector ask through this, and so need not know them.
#pragma once

#include "module/derive/tree/folder/folder_key_builder.h"

class QoxFeature;

class TvxSolidBodyFolder {
 public:
  // Drops the bodies that the source has consumed; those that are in use fall sick.
  virtual void DeleteConsumedBodies() = 0;
  // Destroys the entity of each body, so that the synchronize that follows derives them again.
  virtual void DestroyBodies() = 0;
  virtual ZmoRef<QoxFeature> GetRMMFeature() const = 0;

  // The folder's, when it holds solid bodies; else null. Asking is reaching the folder, as a
  // change would.
  static TvxSolidBodyFolder* Of(const ZmoRef<QoxDerivedFolderKeyBuilder>& folder) {
    if (!dynamic_cast<const TvxSolidBodyFolder*>(folder.Peek())) return nullptr;
    return dynamic_cast<TvxSolidBodyFolder*>(folder.operator->());
  }

 protected:
  ~TvxSolidBodyFolder() = default;
};
