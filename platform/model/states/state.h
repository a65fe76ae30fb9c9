// A node that holds a value.
#pragma once

#include <vector>

#include "platform/model/core/node.h"

class QoxExtractionContext;

// Which way a value passes between the argument of a placed template and the state that stands
// for it in the part.
enum class QoxPassValueDirection : uint8_t { kToPlacement = 0, kFromPlacement = 1 };

class QoxState : public QoxNode {
  ZMO_CLASS(QoxState, QoxNode);

 public:
  // Gives `target` this state's value, when it is a state of the same kind; a state that has no
  // value of its own passes nothing.
  virtual void PassValue(const ZmoRef<QoxState>& /*target*/,
                         QoxPassValueDirection /*direction*/) const {}
  // A null state exists but holds nothing, which is not the same as a null reference.
  virtual bool IsNull() const { return false; }
  // Empties a state that can be empty. Before a feature computes, the engine does so to those of
  // its results that are not bodies.
  virtual void Clear() {}
  // Whether the state has itself put into the extraction what a template takes along for it, so
  // that it is no input of the template; a plain state leaves that to the recognizers.
  virtual bool ExtractedInputNode(QoxExtractionContext* /*context*/) { return false; }
  // A blank state of the same kind, in this state's segment, for a template to fill; null for a
  // kind that does not make one.
  virtual ZmoRef<QoxObject> Clone() const { return nullptr; }

 protected:
  QoxState() = default;
  explicit QoxState(const ZmoRef<QoxFragment>& fragment) : QoxNode(fragment) {}

  // Assigns a field, and marks the state edited if that changes it.
  template <typename T>
  void Edit(T& field, const T& value) {
    if (field == value) return;
    field = value;
    MarkEdited();
  }
};

// The states of an instance, in the order of its template's arguments.
class QoxStates : public std::vector<ZmoRef<QoxState>> {
 public:
  using vector::vector;

  // Null when the list is too short, or the state is absent or of another class.
  template <typename T = QoxState>
  ZmoRef<T> At(size_t index) const {
    return index < size() ? ZmoCast<T>((*this)[index]) : ZmoRef<T>();
  }
};
