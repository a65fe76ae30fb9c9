// The services that say what a document holds. Each is found from any object of the document.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/services/service.h"

class QoxComponent;
class QoxNode;
class QoxPart;

// Offered by parts and assemblies.
class SvxComponent : public SvxDocumentService<SvxComponent> {
 public:
  static constexpr WyxGUID kId{"{4B5F9FDC-9695-4227-9A3E-279842C349C6}"};

  virtual ZmoRef<QoxComponent> GetComponent() const = 0;
};

// Offered by parts only.
class SvxPart : public SvxDocumentService<SvxPart> {
 public:
  static constexpr WyxGUID kId{"{DB402F12-E22A-4297-9B6A-4A5543BD80F8}"};

  virtual ZmoRef<QoxPart> GetPart() const = 0;
};

// Offered by parts only.
class SvxBody : public SvxDocumentService<SvxBody> {
 public:
  static constexpr WyxGUID kId{"{99CC2D98-E878-464F-B0F5-D7E13750D76C}"};

  // The kernel bodies of the part's solids.
  virtual std::vector<ObxBODY> GetModelerBodies() const = 0;
};

// Offered by parts and assemblies: what the document asks of the way its features compute.
class SvxDocumentData : public SvxDocumentService<SvxDocumentData> {
 public:
  static constexpr WyxGUID kId{"{A6F270FC-382F-46C9-8520-7085DFED7141}"};

  // Whether its offset-based features keep the offsets of older releases.
  virtual bool UsesLegacyOffsets() const = 0;

  // The legacy flag of the offset-based features of the component: the service's answer, and
  // always for a document that a release before 9 wrote. False for a null component.
  static bool IsLegacyOffsetDocument(const ZmoRef<QoxComponent>& component);
};

class SvxHospital : public SvxDocumentService<SvxHospital> {
 public:
  static constexpr WyxGUID kId{"{527E929C-7229-40A2-8226-62E75BE99CE9}"};

  virtual bool IsPatient(const ZmoRef<QoxNode>& node) const = 0;
};
