// The front door for the choices a derived assembly makes for each occurrence of its source: join,
// cut, intersect, bounding box or excluded, the walk over the occurrences to choose them, and the
// node that stands for each occurrence in the part, with the key builder that remembers its choice
// and the record of the occurrences that the derive has seen.
#pragma once

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/seen_occurrences.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"
#include "module/derive/tree/component/comp_iterators.h"
