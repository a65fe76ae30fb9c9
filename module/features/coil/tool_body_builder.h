// Sweeps the wires of a coil's profile along its path.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/kernel/spring.h"
#include "platform/model/profiles/tool_body_builder.h"
#include "platform/naming/feature_identifier.h"

class QoxCoilToolBodyBuilder : public QoxToolBodyBuilder {
 public:
  enum class Output { kSolid, kSurface };

  // How the faces that one profile curve sweeps out in the turns of the path are told apart: by
  // the turn's number, or, as early releases named them, not at all, so that their position among
  // one another does.
  enum class Turns { kNumbered, kAlike };

  // The path's start is taken from the profile.
  QoxCoilToolBodyBuilder(const ObxPartition& partition, FqxFeatureIdentifier feature,
                         obx::SpringPath path, Output output, Turns turns = Turns::kNumbered)
      : partition_(partition),
        feature_(std::move(feature)),
        path_(std::move(path)),
        output_(output),
        turns_(turns) {}

  WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) override;
  bool IsTapered() const override;
  bool HolesAreSubtracted() const override { return output_ == Output::kSolid; }

 private:
  ObxPartition partition_;
  FqxFeatureIdentifier feature_;
  obx::SpringPath path_;
  Output output_;
  Turns turns_;
  // The first wire sets the start, so that a hole moves out just as the material around it does.
  bool has_start_ = false;
};
