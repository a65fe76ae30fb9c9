// The browser folder of one derived occurrence, or of the one body of a reduced-memory derive.
#pragma once

#include <string>

#include "platform/derive/derived_state.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/browser/browser_collector.h"

class QoxDerivedAssembly;
class QoxDerivedKeyBuilder;
class QoxFeature;

class QoxDerivedOccDataCollector : public QoxBrowserCollector {
  ZMO_CLASS(QoxDerivedOccDataCollector, QoxBrowserCollector);

 public:
  QoxDerivedOccDataCollector(const ZmoRef<QoxFragment>& fragment, std::wstring name);

  static constexpr uint32_t GetObjectType() { return 0x500B000; }
  bool IsaDerivedPart() const { return true; }
  // Its default browser label.
  const std::wstring& GetName() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  // That of the occurrence, or of the reduced-memory feature.
  const ZmoRef<QoxDerivedKeyBuilder>& GetKeyBuilder() const { return key_builder_; }
  void SetKeyBuilder(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) {
    key_builder_ = key_builder;
  }
  bool IsReducedMemoryBodyNode() const;

  ZmoRef<QoxDerivedAssembly> GetDA() const;
  // Nothing, and kMixed, unless it is the folder of an occurrence.
  QoxOccurrencePtr GetOcc() const;
  DerivedState GetState() const;
  // The feature of the occurrence (a TvxOccurrenceFeature). Passes over one whose label begins
  // with "?", as upgrades mark those that they replace.
  ZmoRef<QoxFeature> GetDerivedOccFeature() const;
  QoxNodes GetSketches() const;

  // Comatose while its feature is in error; hidden once it is empty.
  WyxResult Compute(QoxComputeContext* context) override;
  void MakeDefaultBrowserLabel() override { SetBrowserLabel(name_); }

 private:
  QoxDerivedOccDataCollector() = default;
  void Fields(ZmoFields& f);

  std::wstring name_;
  ZmoRef<QoxDerivedKeyBuilder> key_builder_;
};

// The key builder of a derived occurrence, as the derived assembly sees it: the occurrences
// implement it, and the assembly asks through it.
class TvxOccurrenceKey {
 public:
  // Null until a compute has found something to put in it.
  virtual const ZmoRef<QoxDerivedOccDataCollector>& GetDataCollector() const = 0;
  // Whether its folder shows in the browser.
  virtual bool IsBrowserVisible() const = 0;

  // Null for a key builder that is no occurrence's; this does not reach the key builder.
  static const TvxOccurrenceKey* Of(const ZmoRef<QoxDerivedKeyBuilder>& key);

 protected:
  ~TvxOccurrenceKey() = default;
};

// The feature that brings one occurrence into the part, as the derived assembly sees it: the
// occurrences implement it, and the assembly asks through it.
class TvxOccurrenceFeature {
 public:
  // What its default browser label is.
  virtual const std::wstring& GetName() const = 0;
  virtual void SetName(std::wstring name) = 0;

  // Whether the node is an occurrence's feature; this does not reach the node.
  static bool Is(const ZmoRef<QoxNode>& node) { return Peek(node) != nullptr; }
  // Null for a node that is no occurrence's feature; this does not reach the node.
  static const TvxOccurrenceFeature* Peek(const ZmoRef<QoxNode>& node);
  // The same, reaching the node as a change would.
  static TvxOccurrenceFeature* Of(const ZmoRef<QoxNode>& node);

 protected:
  ~TvxOccurrenceFeature() = default;
};
