// The services that say what a document holds. Each is found from any object of the document.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/services/service.h"

class ObxBrepComponent;
class QoxAssembly;
class QoxBody;
class QoxComponent;
class QoxFlatPattern;
class QoxFragment;
class QoxNode;
class QoxPart;

// Offered by parts and assemblies.
class SvxComponent : public SvxDocumentService<SvxComponent> {
 public:
  static constexpr WyxGUID kId{"{4B5F9FDC-9695-4227-9A3E-279842C349C6}"};

  virtual ZmoRef<QoxComponent> GetComponent() const = 0;
  // A derive of a family member tells whether the member could be made from its row at the last
  // compute; the host warns of a failure.
  virtual void ReportMemberLookup(bool failed) = 0;
  // False until a member derive has reported.
  virtual bool HasFailedMemberLookup() const = 0;
};

// Offered by parts only.
class SvxPart : public SvxDocumentService<SvxPart> {
 public:
  static constexpr WyxGUID kId{"{DB402F12-E22A-4297-9B6A-4A5543BD80F8}"};

  virtual ZmoRef<QoxPart> GetPart() const = 0;
  // Null while the part has none.
  virtual ZmoRef<QoxFlatPattern> GetFlatPattern() const = 0;
};

// Offered by assemblies only.
class SvxAssembly : public SvxDocumentService<SvxAssembly> {
 public:
  static constexpr WyxGUID kId{"{5D0C8E47-31B9-4E6A-B2F7-9C4A1E08D3B5}"};

  virtual ZmoRef<QoxAssembly> GetAssembly() const = 0;
};

// Offered by a private document: one that holds bodies on behalf of another document, whose
// nodes the marks on those bodies name.
class SvxGetPrivateFragment : public SvxInterface {
 public:
  static constexpr WyxGUID kId{"{A83F5B21-7E0D-4C96-8D14-F26B9E3C57A0}"};

  // Where the nodes live that the body's marks name; null for a body that the document does not
  // hold.
  virtual ZmoRef<QoxFragment> GetPrivateFragment(const ZmoRef<QoxBody>& body) const = 0;
};

// Offered by parts only.
class SvxBody : public SvxDocumentService<SvxBody> {
 public:
  static constexpr WyxGUID kId{"{99CC2D98-E878-464F-B0F5-D7E13750D76C}"};

  // The kernel bodies of the part's solids.
  virtual std::vector<ObxBODY> GetModelerBodies() const = 0;

  // How the part's brep component is reached.
  class BrepCacheAccess {
   public:
    virtual ~BrepCacheAccess() = default;
    // The part's brep component; false, and `component` untouched, when there is none. The only
    // `kind` there is is kPartBrep.
    static constexpr int kPartBrep = 1;
    virtual bool GetBrepComponentRef(int kind, ObxBrepComponent& component) const = 0;
  };
  // Null for a part whose solids keep no entries.
  virtual const BrepCacheAccess* GetBrepCacheAccess() const = 0;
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
