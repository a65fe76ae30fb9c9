// The sheet-metal styles of a part. Only a sheet-metal part offers these services.
#pragma once

#include <map>
#include <vector>

#include "platform/services/service.h"

class QoxComponent;
class QoxComputeContext;
class QoxNode;

class SvxSheetMetalStyles : public SvxDocumentService<SvxSheetMetalStyles> {
 public:
  static constexpr WyxGUID kId{"{54A003F7-93FD-4174-94CC-EA44FD09EC99}"};
  // From a style of the source to its copy.
  using Copies = std::map<ZmoRef<QoxNode>, ZmoRef<QoxNode>>;

  // Its sheet-metal rules, then its unfolding rules.
  virtual std::vector<ZmoRef<QoxNode>> GetAllStyles() const = 0;
  // Brings in the styles of another sheet-metal part, or brings their copies up to date.
  virtual Copies CopyStylesFrom(const ZmoRef<QoxComponent>& source) = 0;
  // Makes the rules that the derive's source works by those that this part works by.
  virtual void FollowDerive(QoxComputeContext* context, const ZmoRef<QoxNode>& derive) = 0;
};
