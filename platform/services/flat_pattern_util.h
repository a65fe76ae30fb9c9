// The flat-pattern service: makes a part's flat pattern, answers what it is made of, and makes the
// flat pattern of a derived part from what its source's flat pattern gives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/entity.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/services/service.h"

class QoxBool;
class QoxComputeContext;
class QoxEnum;
class QoxFaceId;
class ZmoDatabase;

// What a derived part's flat pattern is made of.
struct SvxDerivedFlatPattern {
  ZmoRef<QoxPart> part;                 // the derived part
  ZmoRef<QoxFlatPattern> flat_pattern;  // its flat pattern; null while it has none
  ObxFACE base_face;                    // the derived base face; may be null
  // Laid-flat solids that the source gives, by the node ids of the bodies they come from. The
  // first is the derived flat pattern's solid.
  std::vector<std::pair<uint32_t, ObxBODY>> flat_bodies;
  QoxFlatPattern::Settings settings;
  ZuGeMatrix3d matrix;  // the source flat pattern's
  std::wstring text;    // the name of the member whose flat pattern it is
  // The derived body that a new flat pattern is made from; null for one that exists. Without
  // solids from the source, it is laid flat on the base face.
  ZmoRef<QoxBody> body;
};

class SvxFlatPatternUtil : public SvxStaticService<SvxFlatPatternUtil> {
 public:
  static constexpr WyxGUID kId{"{5E1B7F02-9C3D-4A86-B215-E07D48C6A9F3}"};

  virtual WyxResult CreateFlatPattern(const ZmoRef<QoxPart>& part, const ObxFACE& base_face,
                                      const QoxFlatPattern::Settings& settings,
                                      ZmoRef<QoxFlatPattern>& made) = 0;
  virtual bool HasFlatPattern(const ZmoRef<QoxPart>& part) const = 0;
  // The body of the part that the flat pattern is made from; null for none.
  virtual ZmoRef<QoxBody> GetFlatPatternBody(const ZmoRef<QoxFlatPattern>& flat_pattern) const = 0;
  // The face of the part that the flat pattern lies on, and whether it faces up.
  virtual bool GetBaseFaceOf(const ZmoRef<QoxPart>& part, ZmoRef<QoxFaceId>& face,
                             ZmoRef<QoxBool>& face_up) const = 0;
  // Its alignment, its origin and whether it is turned half about its normal.
  virtual bool GetFlatPatternSettings(const ZmoRef<QoxFlatPattern>& flat_pattern,
                                      ZmoRef<QoxEnum>& alignment, ZmoRef<QoxEnum>& origin,
                                      ZmoRef<QoxBool>& turned) const = 0;
  // From the part's coordinates to the flat pattern's.
  virtual bool GetFlatPatternMatrix(const ZmoRef<QoxFlatPattern>& flat_pattern,
                                    ZuGeMatrix3d& matrix) const = 0;
  // Makes the derived part's flat pattern, or brings it up to date. A flat pattern that this call
  // made is taken away again when it fails; one that the part made of its own body is refused.
  virtual WyxResult UpdateDerivedFlatPattern(QoxComputeContext* context,
                                             const SvxDerivedFlatPattern& derived) = 0;

  // While a document derives the work features of a flat pattern, it carries the compute
  // identifier, and afterwards the final one; each is the document's own.
  virtual WyxGUID GetComputeGuid(ZmoDatabase* document) const = 0;
  virtual WyxGUID GetFinalComputeGuid(ZmoDatabase* document) const = 0;
  virtual void SetDocumentGuid(ZmoDatabase* document, const WyxGUID& guid) = 0;
  // Nil until one is set.
  virtual WyxGUID GetDocumentGuid(ZmoDatabase* document) const = 0;
};
