// One call for each kind of geometry; QoxGeometry::Accept picks it. The defaults do nothing.
#pragma once

#include "platform/storage/ref.h"

// Declarations are enough here, because the visitor only takes references to ZmoRef and never
// looks inside the geometry.
class QoxArc2;
class QoxCircle3;
class QoxEllipse3;
class QoxEllipticArc2;
class QoxLine2;
class QoxLine3;
class QoxOffsetCurve2;
class QoxPlane;
class QoxPoint2;
class QoxPoint3;
class QoxRefSpline;
class QoxRefSpline3;
class QoxSpline2;
class QoxSpline3;

// Accept passes a reference of its own concrete type, so the compiler picks the overload and no
// caller has to test types. A visitor overrides just the kinds it handles. Overriding one Visit
// hides the others when called by name on the derived class, though calls through QoxSketchVisitor
// still reach them all.
class QoxSketchVisitor {
 public:
  virtual ~QoxSketchVisitor() = default;

  virtual void Visit(const ZmoRef<QoxPoint2>&) {}
  virtual void Visit(const ZmoRef<QoxLine2>&) {}
  virtual void Visit(const ZmoRef<QoxArc2>&) {}
  virtual void Visit(const ZmoRef<QoxEllipticArc2>&) {}
  virtual void Visit(const ZmoRef<QoxSpline2>&) {}
  virtual void Visit(const ZmoRef<QoxRefSpline>&) {}
  virtual void Visit(const ZmoRef<QoxOffsetCurve2>&) {}
  virtual void Visit(const ZmoRef<QoxPoint3>&) {}
  // QoxHandle3 inherits Accept from QoxLine3, so spline handles arrive here as lines.
  virtual void Visit(const ZmoRef<QoxLine3>&) {}
  virtual void Visit(const ZmoRef<QoxCircle3>&) {}
  virtual void Visit(const ZmoRef<QoxEllipse3>&) {}
  virtual void Visit(const ZmoRef<QoxSpline3>&) {}
  virtual void Visit(const ZmoRef<QoxRefSpline3>&) {}
  virtual void Visit(const ZmoRef<QoxPlane>&) {}
};
