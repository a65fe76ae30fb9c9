// The node that stands for another document's component in a fragment: the source of a derive, or
// what the instances of an assembly place.
//
// It remembers the source as it last saw it, and posts a NlxNotificationField when that is no
// longer so: at once while both documents are open, otherwise when they next are. A change of a
// document that an assembly places counts as a change of the assembly.
#pragma once

#include <string>
#include <vector>

#include "platform/model/documents/instance.h"
#include "platform/model/states/state.h"

class QoxComponent;
class ZmoDatabase;

class QoxComponentDef : public QoxState {
  ZMO_CLASS(QoxComponentDef, QoxState);

 public:
  // Null when the source is the fragment's own component, or uses it.
  static ZmoRef<QoxComponentDef> Create(const ZmoRef<QoxFragment>& fragment,
                                        const ZmoRef<QoxComponent>& source);
  // For Create.
  QoxComponentDef(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxComponent>& source);

  const ZmoRef<NlxInstance>& GetNlxInstance() const { return instance_; }
  // Opens the source if need be; null when that fails.
  ZmoRef<QoxComponent> GetComponent() const;
  bool IsValid() const { return !GetComponent().IsNull(); }
  // An error when the source, or a document that it places, cannot be opened.
  WyxResult CheckSource() const;

  // Looks at the source, and tells what has become of it since the last look.
  void Refresh();

 protected:
  QoxComponentDef() = default;
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);
  void FixPtrs(ZmoMetaContext& context);
  WyxResult PostRestore(ZmoMetaContext& context);
  WyxResult PostClone(const QoxComponentDef& source, ZmoCloneCommander& commander);

  ZmoRef<NlxInstance> instance_;
  WyxGUID seen_stamp_;
  std::wstring seen_name_;
};

namespace Nlx {

using Definitions = std::vector<ZmoRef<QoxComponentDef>>;

// The definitions in a component; and those in open documents that stand for it.
Definitions DefinitionsIn(const ZmoRef<QoxComponent>& component);
Definitions UsersOf(const ZmoRef<QoxComponent>& component);

// Whether `component` is `source`, or is made from it through any number of documents.
bool Uses(const ZmoRef<QoxComponent>& component, const ZmoRef<QoxComponent>& source);

// Refreshes the links to and from a document that has just been opened or renamed.
void RefreshLinks(const ZmoRef<QoxComponent>& component);

}  // namespace Nlx
