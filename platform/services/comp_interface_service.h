// What a document offers about its Kuplets: the query service reads them, the management service
// makes and changes them. A derive reaches both sides of a Kuplet only through these.
//
// A nil id is harmless everywhere: it finds nothing and changes nothing.
#pragma once

#include <string>

#include "platform/model/interfaces/comp_interface.h"
#include "platform/services/service.h"

class SvxQueryCompInterface : public SvxDocumentService<SvxQueryCompInterface> {
 public:
  static constexpr WyxGUID kId{"{0D7C3E91-6A2B-4F84-B9E1-5C3A8D2F7B60}"};

  using Definition = ZmoRef<QoxCompInterfaceDefinition>;

  virtual Definition FindInterfaceDefinition(const QoxInterfaceId& id) const = 0;
  // Every Kuplet of the document, in the document's order. Members of composites are listed only
  // with `with_members`; without it a composite stands for its members.
  virtual void GetAllInterfaceIds(QoxInterfaceIds& ids, bool with_members) const = 0;
  // True, with its id, when the definition is one of this document's and stands on something:
  // its geometry is healthy, or it needs none.
  virtual bool CheckInterface(const Definition& definition, QoxInterfaceId& id) const = 0;

  virtual ZmoRef<QoxCompInterfaceConstraint> GetInterfaceNode(const QoxInterfaceId& id) const = 0;
  virtual std::wstring GetInterfaceName(const QoxInterfaceId& id) const = 0;
  virtual uint32_t GetInterfaceAttribute(const QoxInterfaceId& id) const = 0;
  // Composite for a nil or unknown id is never answered: those give kMate.
  virtual QoxInterfaceKind GetInterfaceType(const QoxInterfaceId& id) const = 0;
  virtual bool GetKeptFlag(const QoxInterfaceId& id) const = 0;
  virtual bool IsLightweight(const QoxInterfaceId& id) const = 0;
  virtual ZmoRef<QoxGeometry3> GetInterfaceGeometry(const QoxInterfaceId& id) const = 0;
  // Index 0, 1 or 2; null beyond, or where there is none.
  virtual ZmoRef<QoxReal> GetValueParameter(const QoxInterfaceId& id, size_t index) const = 0;
  virtual bool GetOption(const QoxInterfaceId& id, size_t index) const = 0;
  // Of a composite; with `nested`, members of member composites take their place.
  virtual void GetMemberIds(const QoxInterfaceId& id, QoxInterfaceIds& members,
                            bool nested) const = 0;
};

class SvxManageCompInterface : public SvxDocumentService<SvxManageCompInterface> {
 public:
  static constexpr WyxGUID kId{"{8B4E2A06-1F7D-4C39-A5B8-6E0D9C3F2A71}"};

  using Definition = ZmoRef<QoxCompInterfaceDefinition>;

  // From data whose geometry and values are this document's. A nil id, or one that is taken,
  // gets a new one. Null when the geometry is another document's or missing.
  virtual Definition CreateInterface(const QoxInterfaceData& data) = 0;
  // A lightweight Kuplet: no geometry, and copies of the values, so that nothing of the data's
  // document is kept. False when nothing could be made.
  virtual bool CreateInterfaceFromData(const QoxInterfaceData& data, Definition& created) = 0;
  // Members that are not this document's are left out; so are nil ids.
  virtual Definition CreateCompositeInterface(const std::wstring& name,
                                              const QoxInterfaceIds& members,
                                              const QoxInterfaceId& wanted_id) = 0;
  virtual Definition FindInterface(const QoxInterfaceId& id) const = 0;
  virtual void DeleteInterface(const QoxInterfaceId& id) = 0;
  virtual void RenameInterface(const QoxInterfaceId& id, const std::wstring& name) = 0;
  virtual void SetKeptFlag(const QoxInterfaceId& id, bool kept) = 0;
  virtual void SetDerived(const QoxInterfaceId& id, bool derived) = 0;
  virtual void SetInterfaceAttribute(const QoxInterfaceId& id, uint32_t attribute) = 0;
  // Puts the Kuplet just before or after the anchor, in the registry and in the browser.
  virtual bool MoveInterface(const QoxInterfaceId& id, const QoxInterfaceId& anchor,
                             bool before) = 0;
  // Has a Kuplet that another document's changed data made out of date count a new version.
  virtual void RefreshInterface(const QoxInterfaceId& id) = 0;
};
