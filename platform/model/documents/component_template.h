// The template that stood for another document's component before derives kept a definition of
// their source: its one instance in a part was the link of a derive. It stays to be read, and
// makes the definition that takes the instance's place.
#pragma once

#include "platform/model/documents/component_def.h"
#include "platform/model/templates/template.h"

class QoxComponentTemplate : public QoxTemplate {
  ZMO_CLASS(QoxComponentTemplate, QoxTemplate);

 public:
  explicit QoxComponentTemplate(const ZmoRef<QoxComponent>& source);

  // A definition, in that fragment, of the component that it stands for. Null when the component
  // cannot be opened, or is the fragment's own or uses it.
  ZmoRef<QoxComponentDef> NewComponentDef(const ZmoRef<QoxFragment>& fragment) const;

 private:
  QoxComponentTemplate();
  void Fields(ZmoFields& f);

  ZmoRef<NlxInstance> link_;
};
