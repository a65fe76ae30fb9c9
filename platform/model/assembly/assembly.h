// A component made of instances of others.
#pragma once

#include <map>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/model/documents/component.h"

class QoxComponentDef;
class QoxComponentInstance;

class QoxAssembly : public QoxComponent {
  ZMO_CLASS(QoxAssembly, QoxComponent);

 public:
  // An empty assembly in `segment`.
  static ZmoRef<QoxAssembly> Create(ZmoSegment* segment);
  explicit QoxAssembly(WithFragment tag) : QoxComponent(tag) {}

  // Adds an instance at the end of the browser. Null when the component is, or uses, this assembly.
  ZmoRef<QoxComponentInstance> Place(const ZmoRef<QoxComponent>& component,
                                     const ZuGeMatrix3d& position = {});
  // Oldest first, suppressed ones included.
  std::vector<ZmoRef<QoxComponentInstance>> GetInstances() const;
  ZmoRef<QoxComponentInstance> GetInstance(uint32_t id) const;

 private:
  QoxAssembly() = default;
  void Fields(ZmoFields& f);

  // One definition for each document, with the highest index that an instance of it has had.
  std::map<ZmoRef<QoxComponentDef>, uint32_t> definitions_;
};
