// Keeps the module attached for as long as it lives.
#pragma once

class ModuleSession {
 public:
  ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;
  ~ModuleSession();

  bool IsAttached() const { return attached_; }

 private:
  bool attached_;
};
