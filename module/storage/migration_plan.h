// The upgrade of stored derives in one table: every migrator of the module, in the order in which
// they run, with the contexts that each takes, the packets that it reads and destroys, and whether
// it needs the documents that the loading one links to. A migrator is made from its row, so a new
// one only fills in the row that waits for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/migrator.h"

struct QoxMigratorRow {
  std::wstring_view name;
  // Classes by their registered names, for the contexts keyed by class and step.
  std::vector<ZmoMigrationStep> steps;
  // The packets that it reads, and those that it destroys when it is done with them.
  std::vector<std::wstring_view> reads;
  std::vector<std::wstring_view> destroys;
  // It rebuilds derives, and so asks their sources.
  bool needs_sources = false;
  // Not made yet: the module makes a stand-in that refuses what reaches it. Clear this when the
  // migrator is made, as two of one name stop the module.
  bool to_come = false;
};

namespace QoxMigrationPlan {

// In running order.
const std::vector<QoxMigratorRow>& Rows();
// What a migrator of the table says of itself. A name that is not in the table stops the module.
ZmoMigratorTraits Traits(std::wstring_view name);

}  // namespace QoxMigrationPlan
