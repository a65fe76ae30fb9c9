/*
 * Passes all five fields of the tag to storage, in declaration order.
 */
#include "platform/naming/gen_tag.h"

#include "platform/storage/fields.h"

void FqxGenTag::Fields(ZmoFields& f) {
  f(profile_number);
  f(path_number);
  f(flags);
  f(primitive_face_tag);
  f(extent_edge);
}
