// Once the tree of a derive of the earlier architecture is rebuilt, each new key builder takes the
// object that the old derive made, so that it keeps its identity. What each kind of key builder
// needs for that lies in the folders of those kinds; their migrators install the one binder.
#pragma once

#include "platform/storage/ref.h"

class QoxDPRearchPacket;
class QoxDerivedPartCopier;

class TvxDPMigrationBinder {
 public:
  TvxDPMigrationBinder(const TvxDPMigrationBinder&) = delete;
  // Null until one is installed.
  static const TvxDPMigrationBinder* Get();

  // False when an object that the derive needs cannot be bound.
  virtual bool Bind(const ZmoRef<QoxDerivedPartCopier>& copier,
                    QoxDPRearchPacket& packet) const = 0;

 protected:
  // Installs itself, for as long as it lives.
  TvxDPMigrationBinder();
  virtual ~TvxDPMigrationBinder();
};
