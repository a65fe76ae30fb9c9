// tvqo derive: derives a source document into a part.
#pragma once

#include <string>

#include "host/commands/occurrence_choices.h"
#include "host/commands/shrinkwrap_options.h"
#include "platform/base/result.h"
#include "platform/derive/mirror_plane.h"

struct DeriveOptions {
  std::string source;  // may end in a level of detail: "pump.qzj<Outline>"
  std::string target;
  std::string scale = "1";
  DerivedMirrorPlane mirror = DerivedMirrorPlane::kNone;
  bool single_body = false;
  bool no_merge_faces = false;
  bool work_surfaces = false;
  bool reduced_memory = false;
  bool add = false;  // to a part that holds a derive of another source
  // For a part family: the member to derive, in place of the family's part itself.
  std::string member;
  // For an assembly only.
  OccurrenceChoices occurrences;
  bool remove_voids = false;
  ShrinkwrapOptions shrinkwrap;
};

// A target that exists keeps what it has; if it has a derive of this source, that takes the
// options. After a failure the target's file is as it was.
WyxResult Derive(const DeriveOptions& options);
