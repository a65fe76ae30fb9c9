// The front door for deriving: making a derived part or assembly from a source document, choosing
// what it takes, and bringing it up to date. The host and the benchmarks include this, never the
// folders behind it.
#pragma once

#include "module/derive/documents/derived_part.h"
#include "module/derive/parameters/parameter_copier.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"
