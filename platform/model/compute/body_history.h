// The bodies of a part as they were before one feature computed.
#pragma once

#include <vector>

#include "platform/kernel/body_history.h"
#include "platform/model/bodies/body.h"

struct QoxBodyHistory {
  // What a body node held.
  struct Holding {
    explicit Holding(const ZmoRef<QoxBody>& of);

    ZmoRef<QoxBody> body;
    std::vector<QoxBody::Entry> entries;
  };

  // Marks the body as written by a feature. One that the feature made during its compute held
  // nothing before.
  void NoteWritten(const ZmoRef<QoxBody>& body);
  void Restore() const;
  // For a body whose history is not known.
  static void Empty(const ZmoRef<QoxBody>& body);

  std::vector<Holding> holdings;
  std::vector<ObxSnapshot> kernel_bodies;
};
