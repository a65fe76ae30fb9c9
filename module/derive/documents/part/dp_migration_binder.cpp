/*
 * Tracks, without owning it, the binder constructed last, until that one is destroyed.
 */
#include "module/derive/documents/part/dp_migration_binder.h"

namespace {
const TvxDPMigrationBinder* g_installed = nullptr;
}  // namespace

const TvxDPMigrationBinder* TvxDPMigrationBinder::Get() { return g_installed; }

TvxDPMigrationBinder::TvxDPMigrationBinder() { g_installed = this; }

TvxDPMigrationBinder::~TvxDPMigrationBinder() {
  // A binder already replaced leaves its successor installed.
  if (g_installed == this) g_installed = nullptr;
}
