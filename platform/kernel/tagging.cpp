/*
 * Keeps one program-wide pointer to the face merge order, which it borrows and does not own.
 */
#include "platform/kernel/tagging.h"

namespace obx {
namespace {

const ObxFaceMergeOrder* face_merge_order = nullptr;

}  // namespace

void set_face_merge_order(const ObxFaceMergeOrder* order) { face_merge_order = order; }

const ObxFaceMergeOrder* get_face_merge_order() { return face_merge_order; }

}  // namespace obx
