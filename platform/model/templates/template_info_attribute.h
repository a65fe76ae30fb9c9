// What the host records on a template when it is made or upgraded: an answer that it keeps for its
// instances, and the action that is still owed to instances stored before a migration.
#pragma once

#include <cstdint>

#include "platform/model/core/attribute.h"

class QoxTemplateInfoAttribute : public QoxAttribute {
  ZMO_CLASS(QoxTemplateInfoAttribute, QoxAttribute);

 public:
  // The meaning of an action is the host's; 0 asks for none.
  using PostMigrateAction = uint32_t;

  explicit QoxTemplateInfoAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  // The kept answer, when there is one.
  bool HasAnswer() const { return has_answer_; }
  bool GetAnswer() const { return answer_; }
  void SetAnswer(bool answer) {
    has_answer_ = true;
    answer_ = answer;
  }

  // Set when the template was migrated; its instances then owe the action.
  bool IsMigrated() const { return migrated_; }
  PostMigrateAction GetPostMigrateAction() const { return post_migrate_action_; }
  void SetMigrated(PostMigrateAction action) {
    migrated_ = true;
    post_migrate_action_ = action;
  }

 private:
  QoxTemplateInfoAttribute() = default;

  bool has_answer_ = false;
  bool answer_ = false;
  bool migrated_ = false;
  PostMigrateAction post_migrate_action_ = 0;
};
