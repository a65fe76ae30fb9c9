// Rebuilds the derived assemblies that earlier releases stored before there were definition trees,
// from the packets that their copiers left while they loaded.
#pragma once

#include "platform/storage/migrator.h"

class QoxDARearchMigrator : public ZmoSegmentMigrator {
 public:
  QoxDARearchMigrator();

  // Takes each copier of the context that has a packet; the packet is gone afterwards.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override;
};
