/*
 * Shows the quests of one tab as a list of claimable rows and a strip of chests. The popup
 * presenter wires the buttons once the view is ready, and Refresh then redraws everything from the
 * manager's controllers whenever the tab changes or a row's claim ends. The list orders its quests
 * and hands them to an adapter as models that carry the popup as Parent; row presenters use that
 * pointer to close or refresh it. Rows and chests both claim through the controller's
 * CollectReward. Claim-all travels as a signal that each bound row subscribes to.
 */
#include "quests/screens/ScaffaQuestPopup.h"

#include <charconv>

#include "platform/core/Console.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/Object.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "quests/screens/QuestViewHelpers.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/TemplateSprites.h"

namespace quests {

namespace {

// Null stands for no assets service, an empty key or a failed load, so a missing picture does not
// stop the rest of a row or chest from being filled.
std::shared_ptr<platform::Sprite> LoadSprite(foundation::IGameAssets* assets, const std::string& key) {
  if (!assets || key.empty()) return nullptr;
  try {
    return assets->ForceLoadAsset<platform::Sprite>(key);
  } catch (const std::exception& e) {
    platform::Console::LogError("Quest reward sprite \"" + key + "\" could not be loaded: " + e.what());
    return nullptr;
  }
}

}  // namespace

void SetObjectsActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (auto* o = object.get()) o->SetActive(active);
}

// Both the toast and the list rows have room for one reward. With none, or with two or more, this
// logs and returns null, and the caller leaves its reward fields alone.
std::shared_ptr<IReward> SingleReward(const ScaffaQuestController& quest) {
  if (quest.Record && quest.Record->Rewards.size() == 1) return quest.Record->Rewards.front();
  platform::Console::LogError("Quest " + (quest.Record ? quest.Record->Id : std::string("?")) +
                              " needs exactly one reward to be shown");
  return nullptr;
}

std::string ShortNumber(float value) {
  char text[32];
  // Writes the shortest text that reads back as the same float, so 3.0 becomes "3" and 2.5 becomes
  // "2.5". The characters are not null-terminated, hence the string is built from the range.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// ---- tab button ---------------------------------------------------------------------------------------

void ScaffaQuestPopupTabButton::AddOnLick(std::function<void()> action) {
  // The button is looked up on the tab's own object; without one the action is dropped.
  if (auto* button = gameObject()->GetComponent<platform::Button>()) button->onClick().Add(std::move(action));
}

void ScaffaQuestPopupTabButton::SetActive(bool selected) {
  SetObjectsActive(activeObjects, selected);
  SetObjectsActive(inactiveObjects, !selected);
}

// ---- rows ---------------------------------------------------------------------------------------------

ScaffaQuestListItemPresenter::ScaffaQuestListItemPresenter(
    std::shared_ptr<foundation::IGameAssets> gameAssets, std::shared_ptr<foundation::IAudioService> audioService,
    std::shared_ptr<featurescreens::GameFeaturesSetting> settings, std::shared_ptr<foundation::SignalBus> signalBus)
    : BaseUIItemPresenter(std::move(gameAssets)),
      audioService(std::move(audioService)),
      settings(std::move(settings)),
      signalBus(std::move(signalBus)) {}

// The signal subscription and the button listeners capture this presenter, so they have to be
// removed before it goes.
ScaffaQuestListItemPresenter::~ScaffaQuestListItemPresenter() { Dispose(); }

void ScaffaQuestListItemPresenter::BindData(const ScaffaQuestListItemModel& model) {
  // A presenter can be bound again to another quest. Without this, the old subscription and
  // listeners would stay and one click would claim twice.
  Dispose();
  model_ = model;
  InitView();
  claimAll_ = signalBus->Subscribe<ClaimAllQuestSignal>([this] { ClaimQuestItem().Forget(); });
  subscribed_ = true;
  if (auto* v = View()) {
    // The buttons are remembered here so that Dispose removes the listeners from the same ones
    // they were added to.
    go_ = v->BtnGo;
    claim_ = v->BtnClaim;
    if (auto* go = go_.get()) goListener_ = go->onClick().Add([this] { OnClickGo(); });
    if (auto* claim = claim_.get()) claimListener_ = claim->onClick().Add([this] { OnClickClaim(); });
  }
}

void ScaffaQuestListItemPresenter::InitView() {
  auto* v = View();
  if (!v || !model_.Quest) return;
  const QuestRecord& record = *model_.Quest->Record;
  if (auto reward = SingleReward(*model_.Quest)) {
    if (auto* img = v->ImgReward.get()) img->sprite = LoadSprite(GameAssets.get(), reward->Image());
    SetText(v->TxtReward, std::to_string(reward->Value()));
  }
  SetText(v->TxtName, record.Name);
  SetText(v->TxtDesc, record.Description);
  SetItemStatus(model_.Quest->Status());
}

// Draws the status it is given and not the quest's own, which lets ClaimQuestItem show a row as
// collected ahead of time.
void ScaffaQuestListItemPresenter::SetItemStatus(QuestStatus status) {
  auto* v = View();
  if (!v || !model_.Quest) return;
  // Completed is tested before any handler is read, since a collected quest has had its complete
  // handlers removed.
  if (HasFlag(status, QuestStatus::Completed)) {
    SetText(v->TxtProgress, "Completed");
    SetSlider(v->SldProgress, 1);
  } else {
    // A row reads its quest's single complete handler; a quest not watching one shows no progress.
    std::vector<std::shared_ptr<ConditionHandler>> handlers;
    try {
      // Throws for a quest that is not started yet; the list then stays empty and the row shows a
      // blank progress text and an empty slider.
      handlers = model_.Quest->GetCompleteProgressHandlers();
    } catch (const QuestLookupError&) {
    }
    if (handlers.size() == 1) {
      // With 3 of 12 the text is "3/12" and the slider stands at 0.25. A maximum of 0 gives 0 and
      // avoids the division.
      const float current = handlers[0]->CurrentProgress(), maximum = handlers[0]->MaxProgress();
      SetText(v->TxtProgress, ShortNumber(current) + "/" + ShortNumber(maximum));
      SetSlider(v->SldProgress, maximum > 0 ? current / maximum : 0);
    } else {
      SetText(v->TxtProgress, "");
      SetSlider(v->SldProgress, 0);
    }
  }
  // The first two groups need an exact status, the third only the Collected flag, so at most one
  // group is on. A quest that is shown but not started has none of them on.
  SetObjectsActive(v->NormalObjects, status == QuestStatus::NotCompleted);
  SetObjectsActive(v->CompletedObjects, status == QuestStatus::NotCollected);
  SetObjectsActive(v->CollectedObjects, HasFlag(status, QuestStatus::Collected));
}

void ScaffaQuestListItemPresenter::OnClickGo() {
  if (model_.Parent) model_.Parent->CloseView();
}

void ScaffaQuestListItemPresenter::OnClickClaim() {
  // The sound belongs to the row's own button. Claim-all calls ClaimQuestItem directly, so many
  // rows claiming together do not each play it.
  const std::string& sound = settings ? settings->QuestSystemConfig().questClaimSoundKey : std::string();
  if (!sound.empty() && audioService) audioService->PlaySound(sound);
  ClaimQuestItem().Forget();
}

platform::Task<void> ScaffaQuestListItemPresenter::ClaimQuestItem() {
  // Copied to locals before the await, because the row may be bound to another quest or destroyed
  // while the grants run. The weak pointer tells afterwards whether the row still exists.
  auto quest = model_.Quest;
  auto* parent = model_.Parent;
  std::weak_ptr<bool> alive = alive_;
  if (!quest) co_return;
  // Drawn as collected before the grants finish. Claim-all also reaches rows whose quest is not
  // ready; CollectReward returns without granting for those, and the Refresh at the end draws
  // their real status again.
  SetItemStatus(quest->Status() | QuestStatus::Collected);
  platform::Ref<platform::RectTransform> start;
  if (auto* v = View(); v && v->ImgReward.get())
    start = platform::Ref<platform::RectTransform>(v->ImgReward->rectTransform());
  auto collecting = quest->CollectReward(start);
  try {
    // The task is started with Forget, so a failure is caught and logged here, and the popup is
    // still refreshed afterwards.
    co_await collecting;
  } catch (const std::exception& e) {
    platform::Console::LogError("Quest " + quest->Record->Id + " could not be collected: " + e.what());
  }
  // With the row gone the popup may be gone too, so the raw parent pointer is used only while the
  // row is alive.
  if (alive.lock() && parent) parent->Refresh();
}

void ScaffaQuestListItemPresenter::Dispose() {
  // The flag and the zeroed listener ids make a second call do nothing; BindData and the
  // destructor both rely on that.
  if (subscribed_) signalBus->TryUnsubscribe<ClaimAllQuestSignal>(claimAll_);
  subscribed_ = false;
  // The buttons the actions were added to, even when the view has been re-pointed since.
  if (auto* go = go_.get(); go && goListener_) go->onClick().Remove(goListener_);
  if (auto* claim = claim_.get(); claim && claimListener_) claim->onClick().Remove(claimListener_);
  goListener_ = claimListener_ = 0;
}

void ScaffaQuestListItemPresenter::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaQuestListItemPresenter>()
      .Constructor<foundation::IGameAssets, foundation::IAudioService, featurescreens::GameFeaturesSetting,
                   foundation::SignalBus>();
}

// ---- list ---------------------------------------------------------------------------------------------

QuestControllers ScaffaQuestListView::Order(const QuestControllers& quests) {
  // Claimable quests come first, then those in progress, then the rest, each group in the order
  // given. Statuses NotCompleted, All, NotCollected come out as NotCollected, NotCompleted, All.
  // Quests without the Shown flag are left out.
  QuestControllers ready, running, rest;
  for (const auto& quest : quests) {
    const QuestStatus status = quest->Status();
    if (!HasFlag(status, QuestStatus::Shown)) continue;
    (status == QuestStatus::NotCollected   ? ready
     : status == QuestStatus::NotCompleted ? running
                                           : rest)
        .push_back(quest);
  }
  ready.insert(ready.end(), running.begin(), running.end());
  ready.insert(ready.end(), rest.begin(), rest.end());
  return ready;
}

void ScaffaQuestListView::BindData() {
  auto* adapter = listItemAdapter.get();
  if (!adapter) {
    platform::Console::LogError("ScaffaQuestListView has no list adapter");
    return;
  }
  std::vector<ScaffaQuestListItemModel> models;
  // Each row gets the popup as Parent; without it the go button could not close the popup and a
  // claim would not refresh it.
  for (const auto& quest : Order(Model.Quests)) models.push_back(ScaffaQuestListItemModel{Parent, quest});
  adapter->InitItemAdapter(std::move(models)).Forget();
}

std::vector<std::shared_ptr<ScaffaQuestListItemPresenter>> ScaffaQuestListView::Rows() const {
  std::vector<std::shared_ptr<ScaffaQuestListItemPresenter>> rows;
  auto* adapter = listItemAdapter.get();
  if (!adapter) return rows;
  // Holders with a negative index are skipped, as they stand for no item in the list.
  for (auto* holder : adapter->VisibleItems())
    if (holder->ItemIndex() >= 0) rows.push_back(adapter->GetPresenterAtIndex(holder->ItemIndex()));
  return rows;
}

// ---- chest strip --------------------------------------------------------------------------------------

void ScaffaQuestChestItemView::Awake() {
  // Added in Awake and not in BindData, so a pooled item that is bound again does not collect
  // extra listeners.
  if (auto* b = btn.get()) b->onClick().Add([this] { OnClick(); });
}

void ScaffaQuestChestItemView::BindData() {
  SetStatus();
  // Reads the first reward directly and not through SingleReward, so a chest quest may have
  // several and shows only the first.
  if (Model.Quest && !Model.Quest->Record->Rewards.empty()) {
    const auto& reward = Model.Quest->Record->Rewards.front();
    if (auto* i = img.get()) i->sprite = LoadSprite(gameAssets.get(), reward->Image());
    SetText(txt, std::to_string(reward->Value()));
  }
  // A spawned item may bring another depth or scale along, so both are set for its place in the
  // strip.
  platform::Vector3 position = transform()->localPosition();
  position.z = 0;
  transform()->setLocalPosition(position);
  transform()->setLocalScale(platform::Vector3{1, 1, 1});
}

void ScaffaQuestChestItemView::SetStatus() {
  if (!Model.Quest) return;
  // Only a chest at NotCollected can be clicked, and it shakes to say so; the tick appears once
  // every flag is set.
  auto apply = [this](bool clickable, bool shake, bool ticked) {
    if (auto* b = btn.get()) b->setInteractable(clickable);
    if (auto* a = animShake.get()) a->setEnabled(shake);
    if (auto* t = tick.get()) t->SetActive(ticked);
  };
  switch (Model.Quest->Status()) {
    case QuestStatus::All:
      apply(false, false, true);
      break;
    case QuestStatus::NotCollected:
      apply(true, true, false);
      break;
    case QuestStatus::NotCompleted:
      apply(false, false, false);
      break;
    default:
      break;
  }
}

void ScaffaQuestChestItemView::OnClick() {
  if (!Model.Quest) return;
  platform::Ref<platform::RectTransform> start(gameObject()->GetComponent<platform::RectTransform>());
  auto quest = Model.Quest;
  // The lambda captures nothing on purpose: the closure is a temporary that dies at the end of
  // this statement, while parameters are copied into the coroutine's frame and last through the
  // await.
  [](std::shared_ptr<ScaffaQuestController> q, platform::Ref<platform::RectTransform> from) -> platform::Task<void> {
    auto collecting = q->CollectReward(from);
    try {
      co_await collecting;
    } catch (const std::exception& e) {
      platform::Console::LogError("Quest " + q->Record->Id + " could not be collected: " + e.what());
    }
  }(quest, start)
                                                                                                   .Forget();
  // CollectReward sets Collected ahead of its first await, so the tick does not have to wait for
  // the grants.
  SetStatus();
}

// The strip's slider follows the last chest alone, through the last of its complete handlers: 4 of
// 10 gives 0.4. An empty strip or a maximum of 0 gives 0.
float ScaffaQuestChestView::SliderValue(const QuestControllers& quests) {
  if (quests.empty()) return 0;
  bool allCompleted = true;
  for (const auto& quest : quests) allCompleted = allCompleted && HasFlag(quest->Status(), QuestStatus::Completed);
  // Answered before any handler is asked for, because a collected last chest no longer has
  // handlers to read.
  if (allCompleted) return 1;
  try {
    auto handlers = quests.back()->GetCompleteProgressHandlers();
    if (handlers.empty()) return 0;
    const float maximum = handlers.back()->MaxProgress();
    return maximum > 0 ? handlers.back()->CurrentProgress() / maximum : 0;
  } catch (const QuestLookupError&) {
    return 0;  // the last chest quest is not being watched: nothing to read
  }
}

void ScaffaQuestChestView::BindData() {
  // A tab without chests hides the whole strip; the next tab that has some turns it back on below.
  if (Model.Quests.empty()) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  for (const auto& quest : Model.Quests) {
    if (!itemViewTemplate) break;
    platform::Transform* parent = itemViewContainer.get() ? itemViewContainer.get() : transform();
    // Without a pool the item is a plain instance. Dispose makes the same choice, so the pool and
    // the template must not change between the two calls.
    platform::GameObject* made = pool ? pool->Spawn(foundation::PoolTemplate(itemViewTemplate), parent)
                                      : platform::Object::Instantiate(*itemViewTemplate, parent);
    auto* item = made ? made->GetComponent<ScaffaQuestChestItemView>() : nullptr;
    if (!item) continue;
    // The assets service has to be set before the item's BindData, which loads the reward picture
    // through it.
    item->gameAssets = gameAssets;
    item->Model.Quest = quest;
    item->BindData();
    items_.emplace_back(item);
  }
  SetSlider(sld, SliderValue(Model.Quests));
}

void ScaffaQuestChestView::Dispose() {
  if (pool && itemViewTemplate) {
    // The pool takes back everything spawned from this template. Otherwise the instances are
    // destroyed one by one, skipping those already gone.
    pool->RecycleAll(foundation::PoolTemplate(itemViewTemplate));
  } else {
    for (auto& item : items_)
      if (auto* i = item.get()) platform::Object::Destroy(i->gameObject());
  }
  items_.clear();
}

// ---- popup --------------------------------------------------------------------------------------------

ScaffaQuestPopupPresenter::ScaffaQuestPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                     std::shared_ptr<foundation::ILogService> logger,
                                                     std::shared_ptr<ScaffaQuestManager> questManager,
                                                     std::shared_ptr<foundation::IDependencyContainer> container)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      questManager(std::move(questManager)),
      container_(std::move(container)) {}

void ScaffaQuestPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  auto* view = View();
  if (!view) return;
  // Set before the first BindData, which copies this pointer into the row models.
  if (auto* list = view->ListView.get()) list->Parent = this;
  // A view made outside the screen manager still gets its template's pictures.
  if (std::shared_ptr<foundation::IGameAssets> assets; container_->TryResolve(assets))
    screenflow::ResolveTemplateSprites(view->gameObject(), *assets);
  if (auto* chest = view->ChestView.get()) {
    // Both services are optional: without a pool the strip instantiates its items, and without
    // assets the pictures stay empty.
    container_->TryResolve(chest->pool);
    container_->TryResolve(chest->gameAssets);
  }
  for (const auto& tabRef : view->TabButtons) {
    auto* tab = tabRef.get();
    if (!tab) continue;
    // The lambda owns a copy of the tab's name, so it does not depend on the tab object when the
    // click comes.
    std::string name = tab->Tab;
    tab->AddOnLick([this, name] { SetTag(name); });
  }
  // Goes over the signal bus, so the popup needs no list of rows. Chest items do not subscribe and
  // are claimed by their own click.
  if (auto* claimAll = view->BtnClaimAll.get())
    claimAll->onClick().Add([this] { SignalBus->Fire(ClaimAllQuestSignal{}); });
  if (auto* close = view->BtnClose.get()) close->onClick().Add([this] { CloseView(); });
}

platform::Task<void> ScaffaQuestPopupPresenter::BindData() {
  auto* view = View();
  // Each binding goes back to the first tab; if there is none, the current tag stays as it was.
  if (view && !view->TabButtons.empty() && view->TabButtons.front().get()) currentTag_ = view->TabButtons.front()->Tab;
  Refresh();
  co_return;
}

void ScaffaQuestPopupPresenter::SetTag(const std::string& tag) {
  currentTag_ = tag;
  Refresh();
}

void ScaffaQuestPopupPresenter::Refresh() {
  auto* view = View();
  if (!view) return;
  for (const auto& tab : view->TabButtons)
    if (auto* t = tab.get()) t->SetActive(t->Tab == currentTag_);
  QuestControllers chests, others;
  for (const auto& quest : questManager->GetAllControllers()) {
    // The tab's tag decides whether a quest appears, and "Chest" decides where: a quest needs the
    // tab's tag as well to show up in the strip.
    if (!quest->Record->HasTag(currentTag_)) continue;
    (quest->Record->HasTag("Chest") ? chests : others).push_back(quest);
  }
  if (auto* list = view->ListView.get()) {
    list->Model.Quests = std::move(others);
    list->BindData();
  }
  if (auto* chest = view->ChestView.get()) {
    // The strip's BindData only adds items, so the old ones have to go first or each refresh would
    // double the chests.
    chest->Dispose();
    chest->Model.Quests = std::move(chests);
    chest->BindData();
  }
}

void ScaffaQuestPopupPresenter::Dispose() {
  // The chest items are given back or destroyed with the popup, so pooled ones are not left in its
  // strip.
  ScaffaBasePopupPresenter::Dispose();
  if (auto* view = View())
    if (auto* chest = view->ChestView.get()) chest->Dispose();
}

void ScaffaQuestPopupPresenter::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaQuestPopupPresenter>()
      .Interface<screenflow::IScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, ScaffaQuestManager,
                   foundation::IDependencyContainer>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("ScaffaQuestPopupView", true, true, false));
  // The row presenter is registered here too, so one call covers both presenters of the popup.
  ScaffaQuestListItemPresenter::Register(r);
}

// ---- components ---------------------------------------------------------------------------------------

void ScaffaQuestPopupTabButton::Register(platform::ComponentRegistry& r) {
  // Each string is the key its member is registered under and is spelled like the member; the
  // other components below follow the same pattern.
  r.Register<ScaffaQuestPopupTabButton>()
      .Field("Tab", &ScaffaQuestPopupTabButton::Tab)
      .Field("activeObjects", &ScaffaQuestPopupTabButton::activeObjects)
      .Field("inactiveObjects", &ScaffaQuestPopupTabButton::inactiveObjects);
}

void ScaffaQuestListItemView::Register(platform::ComponentRegistry& r) {
  r.Register<ScaffaQuestListItemView>()
      .Field("ImgReward", &ScaffaQuestListItemView::ImgReward)
      .Field("TxtReward", &ScaffaQuestListItemView::TxtReward)
      .Field("TxtName", &ScaffaQuestListItemView::TxtName)
      .Field("TxtDesc", &ScaffaQuestListItemView::TxtDesc)
      .Field("TxtProgress", &ScaffaQuestListItemView::TxtProgress)
      .Field("SldProgress", &ScaffaQuestListItemView::SldProgress)
      .Field("BtnGo", &ScaffaQuestListItemView::BtnGo)
      .Field("BtnClaim", &ScaffaQuestListItemView::BtnClaim)
      .Field("NormalObjects", &ScaffaQuestListItemView::NormalObjects)
      .Field("CompletedObjects", &ScaffaQuestListItemView::CompletedObjects)
      .Field("CollectedObjects", &ScaffaQuestListItemView::CollectedObjects);
}

void ScaffaQuestListItemAdapter::Register(platform::ComponentRegistry& r) {
  screenflow::RegisterListAdapterType<ScaffaQuestListItemAdapter>(r);
}

void ScaffaQuestListView::Register(platform::ComponentRegistry& r) {
  r.Register<ScaffaQuestListView>().Field("listItemAdapter", &ScaffaQuestListView::listItemAdapter);
}

void ScaffaQuestChestItemView::Register(platform::ComponentRegistry& r) {
  r.Register<ScaffaQuestChestItemView>()
      .Field("btn", &ScaffaQuestChestItemView::btn)
      .Field("img", &ScaffaQuestChestItemView::img)
      .Field("txt", &ScaffaQuestChestItemView::txt)
      .Field("animShake", &ScaffaQuestChestItemView::animShake)
      .Field("tick", &ScaffaQuestChestItemView::tick);
}

void ScaffaQuestChestView::Register(platform::ComponentRegistry& r) {
  r.Register<ScaffaQuestChestView>()
      .Field("itemViewContainer", &ScaffaQuestChestView::itemViewContainer)
      .Field("itemViewTemplate", &ScaffaQuestChestView::itemViewTemplate)
      .Field("sld", &ScaffaQuestChestView::sld);
}

void ScaffaQuestPopupView::Register(platform::ComponentRegistry& r) {
  screenflow::RegisterViewType<ScaffaQuestPopupView>(r)
      .Field("BtnClose", &ScaffaQuestPopupView::BtnClose)
      .Field("BtnClaimAll", &ScaffaQuestPopupView::BtnClaimAll)
      .Field("ListView", &ScaffaQuestPopupView::ListView)
      .Field("ChestView", &ScaffaQuestPopupView::ChestView)
      .Field("TabButtons", &ScaffaQuestPopupView::TabButtons);
}

// The single entry point for the popup's components: a new one needs its own line here to be
// registered with the others.
void RegisterQuestPopupComponents(platform::ComponentRegistry& r) {
  ScaffaQuestPopupTabButton::Register(r);
  ScaffaQuestListItemView::Register(r);
  ScaffaQuestListItemAdapter::Register(r);
  ScaffaQuestListView::Register(r);
  ScaffaQuestChestItemView::Register(r);
  ScaffaQuestChestView::Register(r);
  ScaffaQuestPopupView::Register(r);
}

}  // namespace quests
