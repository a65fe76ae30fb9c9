// A private document of a part: a document of its own, never saved, that holds copies of the
// part's solids for one who must change them without changing the part, such as a trial cut. The
// copies keep the marks on the part's faces, whose ids name nodes of the part; the document
// answers SvxGetPrivateFragment with the part's fragment for each of them.
//
//   SvxPrivateDocument trial(part);
//   for (const auto& copy : trial.GetBodies()) ...
#pragma once

#include <memory>

#include "platform/base/result.h"
#include "platform/model/bodies/body.h"

class QoxFragment;
class QoxPart;
class ZmoDatabase;

class SvxPrivateDocument {
 public:
  // With a copy of each of the part's solids, in the order of QoxPart::GetSolidBodies. A solid that
  // cannot be copied gives an empty body, and Result says why.
  explicit SvxPrivateDocument(const ZmoRef<QoxPart>& part);
  SvxPrivateDocument(const SvxPrivateDocument&) = delete;
  ~SvxPrivateDocument();

  const QoxBodies& GetBodies() const { return copies_; }
  const WyxResult& Result() const { return result_; }

 private:
  class Service;

  std::unique_ptr<ZmoDatabase> database_;
  std::shared_ptr<Service> service_;
  QoxBodies copies_;
  WyxResult result_;
};
