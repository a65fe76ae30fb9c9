// All-or-nothing changes to objects, across documents.
//
//   ZmoTransaction transaction;
//   if (const WyxResult result = Edit(); !result.IsOk()) return result;  // aborts
//   transaction.Commit();
//
// Setters need do nothing: the first time a transaction sees an object reached through a ZmoRef,
// it copies the object, unstored members included. Abort assigns the copies back, removes the
// objects created and revives those destroyed, at their old addresses. Only a change through a
// pointer (or `this`) that is older than the transaction needs ZmoIDed::Touch first.
//
// Transactions nest; what a child commits, its parent can still abort.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class ZmoIDed;

class ZmoTransaction {
 public:
  // `held` is touched, for a member function that goes on to change its own object.
  explicit ZmoTransaction(const ZmoIDed* held = nullptr);
  ZmoTransaction(const ZmoTransaction&) = delete;
  // Aborts, if still open.
  ~ZmoTransaction();

  // Both abort any child that is still open, and do nothing once the transaction has ended.
  void Commit();
  void Abort();
  bool IsOpen() const;

 private:
  uint64_t id_;
};

// While one exists, changes belong to none of the transactions that were open before it.
class ZmoTransactionSuspension {
 public:
  ZmoTransactionSuspension();
  ZmoTransactionSuspension(const ZmoTransactionSuspension&) = delete;
  ~ZmoTransactionSuspension();
};

// Hears how its transaction ends, once, and is then destroyed.
class ZmoTxnObserver {
 public:
  virtual ~ZmoTxnObserver() = default;

  // The outermost transaction has committed.
  virtual void OnCommit() {}
  // The transaction, or one around it, was aborted, and the objects are restored.
  virtual void OnAbort() {}
};

namespace Zmo {

bool InTransaction();
// Of the innermost open transaction; 0 when there is none. Never used again once that has ended.
uint64_t OpenTransactionId();

// For state outside objects, such as the value behind a kernel body: `undo` runs if the open
// transaction is aborted, latest first. Does nothing when none is open.
void RecordUndo(std::function<void()> undo);

// Gives the observer to the open transaction. False when none is open: it is then dropped unheard.
bool ObserveTransaction(std::unique_ptr<ZmoTxnObserver> observer);

}  // namespace Zmo
