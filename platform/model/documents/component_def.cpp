/*
 * Tracks the links between open documents in one process-wide set of definitions, and tells when a
 * source has changed. A kChanged event from a component refreshes the definitions that stand for
 * it, then those of each assembly that holds such a definition, and so on upwards. Each definition
 * compares a stamp summed over everything behind it with the one it last saw, and posts only on a
 * difference. Definitions enter the set through the constructor, FixPtrs and PostClone; dead ones
 * are swept out by queries made outside a transaction.
 */
#include "platform/model/documents/component_def.h"

#include <bit>
#include <set>

#include "platform/model/core/fragment.h"
#include "platform/model/documents/notification.h"
#include "platform/model/documents/part.h"
#include "platform/storage/define_class.h"
#include "platform/storage/transaction.h"

ZMO_DEFINE(QoxComponentDef, "{797C43E6-E9DB-4483-98AD-005DB9DD25AF}");

namespace {

using Component = ZmoRef<QoxComponent>;

// The definitions of all open documents.
std::set<ZmoRef<QoxComponentDef>>& AllDefinitions() {
  static std::set<ZmoRef<QoxComponentDef>> definitions;
  return definitions;
}

Nlx::Definitions DefinitionsWhere(const std::function<bool(const QoxComponentDef&)>& is_wanted) {
  // An abort may bring the dead back.
  if (!Zmo::InTransaction())
    std::erase_if(AllDefinitions(), [](const auto& definition) { return !definition; });
  // Callers get a list apart from the set, so they may open documents, which registers more
  // definitions, while they walk it. `is_wanted` runs during the walk of the set itself and should
  // do no such thing.
  Nlx::Definitions found;
  for (const auto& definition : AllDefinitions())
    if (definition && definition.Peek()->GetNlxInstance() && is_wanted(*definition.Peek()))
      found.push_back(definition);
  return found;
}

Component ContainerOf(const QoxComponentDef& definition) {
  const auto& fragment = definition.GetFragment();
  return fragment ? fragment.Peek()->GetContainer() : nullptr;
}

// A part holds copies of what it derives; an assembly has only the links.
bool ShowsItsSources(const Component& component) { return component && !ZmoIs<QoxPart>(component); }

// `definition`, and those through which its source shows other documents, each document once.
Nlx::Definitions LinksBehind(const QoxComponentDef& definition) {
  Nlx::Definitions links = {&definition};
  std::set<Component> seen;
  // The list grows as it is walked, hence the index. If the definition stands for assembly A,
  // which links to assembly B and part P, the list becomes the definition, the links to B and P,
  // then the links in B; P is not looked into. `seen` keeps a source from being expanded twice.
  for (size_t next = 0; next < links.size(); ++next) {
    const Component source = links[next].Peek()->GetComponent();
    if (!ShowsItsSources(source) || !seen.insert(source).second) continue;
    for (const auto& link : Nlx::DefinitionsIn(source)) links.push_back(link);
  }
  return links;
}

// Worked out and not kept, so that an assembly need not be saved because one of its parts was.
WyxGUID StampBehind(const QoxComponentDef& definition) {
  using Words = std::array<uint64_t, 2>;
  Words sum{};
  for (const auto& link : LinksBehind(definition)) {
    const Component source = link.Peek()->GetComponent();
    // A source that cannot be opened counts as {1, 1}, so its return changes the sum. Stamps {5,
    // 7} and one missing source give {6, 8}. Addition makes the order of the links irrelevant, and
    // unsigned overflow just wraps.
    const auto stamp = source ? std::bit_cast<Words>(source.Peek()->GetChangeStamp()) : Words{1, 1};
    sum = {sum[0] + stamp[0], sum[1] + stamp[1]};
  }
  return std::bit_cast<WyxGUID>(sum);
}

void RefreshUsersOf(const Component& changed) {
  WyxSequentialSet<Component> components = {changed};
  for (size_t next = 0; next < components.size(); ++next) {
    for (const auto& user : Nlx::UsersOf(components[next])) {
      if (!user) continue;
      user->Refresh();
      // The climb stops at a part: its copies are unchanged until it recomputes, and it then sends
      // a kChanged of its own.
      if (const Component container = ContainerOf(*user); ShowsItsSources(container))
        components.Add(container);
    }
  }
}

const ZmoListener kChangeListener([](const ZmoEvent& event) {
  if (event.Code() != ZmoEvent::kChanged) return;
  if (const auto component = ZmoCast<QoxComponent>(event.Sender())) RefreshUsersOf(component);
});

}  // namespace

ZmoRef<QoxComponentDef> QoxComponentDef::Create(const ZmoRef<QoxFragment>& fragment,
                                                const ZmoRef<QoxComponent>& source) {
  // Refuses a link that would close a circle: if A already places B, then Uses(A, B) holds and A
  // cannot be linked into B.
  if (!fragment || !source || Nlx::Uses(source, fragment.Peek()->GetContainer())) return {};
  return Zmo::New<QoxComponentDef>(fragment, fragment, source);
}

QoxComponentDef::QoxComponentDef(const ZmoRef<QoxFragment>& fragment,
                                 const ZmoRef<QoxComponent>& source)
    : QoxState(fragment), instance_(Zmo::New<NlxInstance>(fragment, source)) {
  // Must follow the making of `instance_`, through which the source is reached. Taking the present
  // state as seen keeps a new link from reporting old changes at its first Refresh.
  seen_stamp_ = StampBehind(*this);
  seen_name_ = Wyx::FileNameOf(instance_->PathLoc().FilePath());
  AllDefinitions().insert(this);
}

void QoxComponentDef::Fields(ZmoFields& f) {
  f(instance_, Owned{});
  f(seen_stamp_);
  f(seen_name_);
}

void QoxComponentDef::FixPtrs(ZmoMetaContext&) { AllDefinitions().insert(this); }

WyxResult QoxComponentDef::PostRestore(ZmoMetaContext&) {
  return instance_ ? WyxResult() : Wyx::Failure(L"A link to another document has no target.");
}

WyxResult QoxComponentDef::PostClone(const QoxComponentDef&, ZmoCloneCommander&) {
  AllDefinitions().insert(this);
  return {};
}

void QoxComponentDef::BeforeDestroy() {
  Zmo::Destroy(instance_);
  QoxState::BeforeDestroy();
}

ZmoRef<QoxComponent> QoxComponentDef::GetComponent() const {
  return instance_ ? instance_.Peek()->RefdComponent() : nullptr;
}

WyxResult QoxComponentDef::CheckSource() const {
  if (!instance_) return Wyx::Failure(L"The link to the source is gone.");
  for (const auto& link : LinksBehind(*this))
    if (const WyxResult problem = link.Peek()->instance_.Peek()->CheckSource(); !problem.IsOk())
      return problem;
  return {};
}

void QoxComponentDef::Refresh() {
  // Returns before the seen values are touched, so a change that arrives while notifications are
  // prevented is still reported by a later Refresh.
  if (!instance_ || NlxNotificationPreventer::IsPreventing()) return;
  const auto post = [this](ENlxFieldID field, const std::wstring& text = {}) {
    ZmoNotifier::NotifyOf(NlxNotificationField(this, field, {.text = text}), kZmoNotifyAfter);
  };
  const std::wstring name = Wyx::FileNameOf(instance_.Peek()->PathLoc().FilePath());
  // An empty name is skipped before the exchange, so the last known name is kept. Otherwise the
  // new name is stored in the same step that compares it, and is reported once.
  if (!name.empty() && std::exchange(seen_name_, name) != name) post(ENlxFieldID::kName, name);

  const WyxGUID stamp = StampBehind(*this);
  if (std::exchange(seen_stamp_, stamp) == stamp) return;
  if (ShowsItsSources(GetComponent())) post(ENlxFieldID::kAssemblyStructure);
  post(ENlxFieldID::kSharedObjects);
}

namespace Nlx {

Definitions DefinitionsIn(const ZmoRef<QoxComponent>& component) {
  return DefinitionsWhere([&](const QoxComponentDef& definition) {
    return component && ContainerOf(definition) == component;
  });
}

Definitions UsersOf(const ZmoRef<QoxComponent>& component) {
  return DefinitionsWhere([&](const QoxComponentDef& definition) {
    // Asks only for a source that is already open; otherwise looking for users would load the
    // sources of unrelated links.
    return component && definition.GetNlxInstance().Peek()->RefdComponentIfOpen() == component;
  });
}

bool Uses(const ZmoRef<QoxComponent>& component, const ZmoRef<QoxComponent>& source) {
  // The set starts with `component`, so a component counts as using itself. If A links to B and B
  // to C, it grows to A, B, C, and Uses(A, C) is true. Unlike LinksBehind it also goes through
  // parts, since a derive depends on its source too.
  WyxSequentialSet<Component> reached = {component};
  for (size_t next = 0; next < reached.size(); ++next)
    for (const auto& definition : DefinitionsIn(reached[next]))
      if (const Component used = definition.Peek()->GetComponent()) reached.Add(used);
  return reached.Contains(source);
}

void RefreshLinks(const ZmoRef<QoxComponent>& component) {
  for (const auto& definition : DefinitionsIn(component))
    if (definition) definition->Refresh();
  RefreshUsersOf(component);
}

}  // namespace Nlx
