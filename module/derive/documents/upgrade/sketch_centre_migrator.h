// Older releases could leave the centre point of a derived arc without the note that it is that
// arc's centre. Copiers stored by them enrol here, and the sketches that they made get the note.
#pragma once

#include "platform/storage/migrator.h"

class QoxOlkDerSketchCntPntMigrator : public ZmoSegmentMigrator {
 public:
  QoxOlkDerSketchCntPntMigrator();

  // The one that the module registers.
  static QoxOlkDerSketchCntPntMigrator& Get();
  // For the PostRestore of an old copier, derived part or assembly alike.
  static void Enrol(const ZmoRefBase& copier);

  // Walks the planar sketches that hang directly on each copier of the context.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override;
};
