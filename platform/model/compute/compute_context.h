// What one compute is told beyond its states: attributes, found by their class.
#pragma once

#include <memory>
#include <utility>
#include <vector>

class QoxComputeContextAttribute {
 public:
  virtual ~QoxComputeContextAttribute() = default;
};

class QoxComputeContext {
 public:
  enum Purpose { kUpdate, kPreview };

  explicit QoxComputeContext(Purpose purpose = kUpdate) : purpose_(purpose) {}
  // A context that also has the attributes of `outer`, behind its own.
  explicit QoxComputeContext(const QoxComputeContext* outer)
      : purpose_(outer->purpose_), outer_(outer) {}

  // False for a preview, whose effects are thrown away.
  bool RealUpdate() const { return purpose_ == kUpdate; }

  template <typename T, typename... Arguments>
  T& AddAttribute(Arguments&&... arguments) {
    auto attribute = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    T& added = *attribute;
    attributes_.push_back(std::move(attribute));
    return added;
  }
  // Null when there is none.
  template <typename T>
  T* GetAttribute() const {
    for (const auto& attribute : attributes_)
      if (auto* found = dynamic_cast<T*>(attribute.get())) return found;
    return outer_ ? outer_->GetAttribute<T>() : nullptr;
  }
  // Destroys the context's own attribute of that class; one of an outer context stays. False when
  // the context has none of its own.
  template <typename T>
  bool RemoveAttribute() {
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it)
      if (dynamic_cast<T*>(it->get())) {
        attributes_.erase(it);
        return true;
      }
    return false;
  }

 private:
  Purpose purpose_;
  const QoxComputeContext* outer_ = nullptr;
  std::vector<std::unique_ptr<QoxComputeContextAttribute>> attributes_;
};
