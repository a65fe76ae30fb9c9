/*
 * Holds the process's one progress record, made on first use.
 */
#include "platform/model/compute/progress.h"

QoxComputeProgress& QoxComputeProgress::Current() {
  static QoxComputeProgress progress;
  return progress;
}
