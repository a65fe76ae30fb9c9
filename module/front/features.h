// The front door for the module's features: the identity, states and options of each feature type,
// one line for each folder of module/features.
#pragma once

#include "module/features/boundary_patch/boundary_patch.h"
#include "module/features/coil/coil.h"
#include "module/features/combine/combine.h"
#include "module/features/decal/decal.h"
#include "module/features/delete_face/delete_face.h"
#include "module/features/emboss/emboss.h"
#include "module/features/feature_template/feature_template.h"
#include "module/features/freeform/freeform.h"
#include "module/features/rib/rib.h"
#include "module/features/shell/shell.h"
#include "module/features/split/split.h"
#include "module/features/transformation/transformation.h"
