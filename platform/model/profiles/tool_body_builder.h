// Makes the body that one wire of a profile sweeps out. QoxWireSet::BuildToolBody drives it.
#pragma once

#include <cstdint>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/storage/ref.h"

class QoxWire;

class QoxToolBodyBuilder {
 public:
  virtual ~QoxToolBodyBuilder() = default;

  // For a hole, the body that is to be taken away.
  virtual WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) = 0;
  // For a builder that needs to know, once the bodies are combined, which loop a face came from:
  // the first is called for each wire's body, the second for the whole.
  virtual void LabelLateralFaces(const ObxBODY& /*body*/, uint32_t /*loop_id*/) {}
  virtual void StripLateralFaceLabels(const ObxBODY& /*body*/) {}
  // Tapered walls can run into each other, so the combined body is checked.
  virtual bool IsTapered() const { return false; }
  // False for a builder of sheets, to which the wall of a hole is one more sheet.
  virtual bool HolesAreSubtracted() const { return true; }
};
