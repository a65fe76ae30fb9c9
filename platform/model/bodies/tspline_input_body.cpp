/*
 * Ties the T-spline input body class to its storage identifier.
 */
#include "platform/model/bodies/tspline_input_body.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxTSplineInputBody, "{3D5F1B7E-9C42-4A86-B1E0-6F27D8C4A913}");
