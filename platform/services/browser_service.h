// What a component's browser offers to a derive.
#pragma once

#include <vector>

#include "platform/services/service.h"

class QoxNode;

// Bodies are listed by node id, the rest in browser order. Left out are bodies that the part does
// not hold at present, what lies behind the stop node, and what is suppressed.
struct SvxDerivableNodes {
  using Nodes = std::vector<ZmoRef<QoxNode>>;

  // The lists one after the other.
  Nodes All() const;

  Nodes solid_bodies;
  Nodes sketches;
  Nodes sketches_3d;
  Nodes block_definitions;
  Nodes work_planes;
  Nodes work_axes;
  Nodes work_points;
  Nodes surface_bodies;
  Nodes composites;
  // In the order of the component's Kuplets, those that it keeps to itself too.
  Nodes kuplets;
  // Derived ones first, then those of the part's punch features.
  Nodes punch_wires;
};

class SvxBrowserUtil : public SvxDocumentService<SvxBrowserUtil> {
 public:
  static constexpr WyxGUID kId{"{51200A47-C82B-488D-BF3E-075C6F4EFF92}"};

  virtual SvxDerivableNodes GetDerivableNodes() const = 0;
};
