// What exists only while a document loads. Loads nest, as when a migrator opens a source.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/loading.h"
#include "platform/storage/migration_packet.h"
#include "platform/storage/migrator.h"
#include "platform/storage/transaction.h"

struct ZmoSegmentContexts {
  struct Enrolment {
    explicit Enrolment(ZmoSegment* segment) : context(segment) {}

    ZmoSegmentMigrationContextZmoRef context;
    std::map<std::wstring, size_t> given_to;  // how many of the objects each migrator has had
  };
  struct OfStep {
    ZmoMigrationStep step;
    Enrolment enrolled;
  };

  std::map<std::wstring, Enrolment> of_migrators;
  std::list<OfStep> of_steps;
  std::map<std::wstring, std::unique_ptr<ZmoSegmentLoadingContextZmoRef>> loading;
};

class ZmoLoadScope {
 public:
  ZmoLoadScope();
  ZmoLoadScope(const ZmoLoadScope&) = delete;
  ~ZmoLoadScope();

  // Null outside a load.
  static ZmoLoadScope* Innermost();

  // Runs the completion of each of the current segment's loading contexts.
  void CompleteLoadingContexts() const;
  using Awaited = std::vector<std::function<WyxResult()>>;
  // What Zmo::AwaitBeforeLoaded was given, in that order, for the load's end to run.
  Awaited TakeAwaited() { return std::exchange(awaited_, {}); }

  ZmoSegment* segment = nullptr;
  ZmoMigrationPacketManager packets;
  WyxResult refusal;
  // Set by the load from its options; cleared once it has run.
  std::function<void()> open_linked_documents;

 private:
  friend WyxResult Zmo::AwaitBeforeLoaded(std::function<WyxResult()> finish);

  Awaited awaited_;
  ZmoTransactionSuspension suspension_;
  ZmoLoadScope* outer_;
};
