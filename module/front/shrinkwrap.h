// The front door for shrinkwrap: the choices of a derived assembly that leaves things out, and what
// the host's simplifying service reads of the occurrences and commits back, and the texts it shows.
#pragma once

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"
#include "module/derive/shrinkwrap/shrinkwrap_util.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/resources/message_ids.h"
