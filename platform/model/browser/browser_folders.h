// The folders in which other modules of the host keep what they add to a part.
#pragma once

#include "platform/model/browser/browser_collector.h"

// A feature of an add-in, made of ordinary nodes: its children.
class QoxClientFeature : public QoxBrowserCollector {
  ZMO_CLASS(QoxClientFeature, QoxBrowserCollector);

 public:
  using QoxBrowserCollector::QoxBrowserCollector;

 private:
  QoxClientFeature() = default;
};

// The features that were derived from a freeform model.
class QoxVelormCollector : public QoxBrowserCollector {
  ZMO_CLASS(QoxVelormCollector, QoxBrowserCollector);

 public:
  using QoxBrowserCollector::QoxBrowserCollector;

  bool IsBreakLink() const { return link_broken_; }
  void BreakLink() { link_broken_ = true; }
  bool IsSuppressLink() const { return link_suppressed_; }
  void SuppressLink(bool suppress) { link_suppressed_ = suppress; }

 private:
  QoxVelormCollector() = default;
  void Fields(ZmoFields& f);

  bool link_broken_ = false;
  bool link_suppressed_ = false;
};
