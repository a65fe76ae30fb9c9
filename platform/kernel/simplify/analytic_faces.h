// Free-form faces that truly lie on a plane, cylinder, cone, sphere or torus, as many exporters
// write blends and bores, rebuilt on that surface so that the searches and healing of the
// simplifier treat them as what they are.
#pragma once

#include "platform/base/result.h"
#include "platform/kernel/body.h"
#include "platform/kernel/entity.h"

namespace obx {

// Puts every free-form face of `body` that lies on an analytic surface on that surface, bounded by
// the same edges, and those of its edges that run along a line or a circle on that curve; faces and
// edges keep their ids and attributes. A face or edge that does not fit stays as it is.
WyxResult make_faces_analytic(const ObxBODY& body);

// A copy of `body` in the scratch partition whose free-form faces lie on their analytic surfaces
// where they fit, for the searches and healing of one body to share. The faces keep their ids.
// Where the kernel cannot rebuild the faces the copy stays as `body` was.
WyxResult copy_with_analytic_faces(const ObxBODY& body, ScopedBody& copy);

// True when some face of `body` is neither a plane, cylinder, cone, sphere nor torus.
bool has_free_form_faces(const ObxBODY& body);

}  // namespace obx
