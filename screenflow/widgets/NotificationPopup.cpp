/*
 * Fills the popup view from a model and routes its buttons to the model's callbacks. BindData
 * hooks the buttons and remembers a token for each; RemoveListeners uses the tokens to unhook them
 * on a rebind or on Dispose. Each button handler plays the click sound, copies the model pointer,
 * closes through the base class and then runs callbacks from the copy.
 */
#include "screenflow/widgets/NotificationPopup.h"

#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "screenflow/screens/ScreenAttributes.h"

namespace screenflow {

void NotificationPopupUIView::Register(platform::ComponentRegistry& registry) {
  RegisterViewType<NotificationPopupUIView>(registry, "NotificationPopupUIView")
      .Field("txtTitle", &NotificationPopupUIView::txtTitle)
      .Field("txtContent", &NotificationPopupUIView::txtContent)
      .Field("btnOk", &NotificationPopupUIView::btnOk)
      .Field("btnOkNotice", &NotificationPopupUIView::btnOkNotice)
      .Field("btnCancel", &NotificationPopupUIView::btnCancel)
      .Field("noticeObj", &NotificationPopupUIView::noticeObj)
      .Field("closeObj", &NotificationPopupUIView::closeObj);
}

NotificationPopupPresenter::NotificationPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                       std::shared_ptr<foundation::ILogService> logService,
                                                       std::shared_ptr<foundation::IAudioService> audio)
    : BasePopupPresenter(std::move(signalBus), std::move(logService)), audioManager(std::move(audio)) {}

// Removes just the listeners this presenter added, by token; 0 means none was added. Tokens are
// reset even without a view, so a second call does nothing.
void NotificationPopupPresenter::RemoveListeners() {
  NotificationPopupUIView* v = View();
  if (v) {
    if (auto* b = v->BtnOk(); b && okListener_) b->onClick().Remove(okListener_);
    if (auto* b = v->BtnOkNotice(); b && okNoticeListener_) b->onClick().Remove(okNoticeListener_);
    if (auto* b = v->BtnCancel(); b && cancelListener_) b->onClick().Remove(cancelListener_);
  }
  okListener_ = okNoticeListener_ = cancelListener_ = 0;
}

platform::Task<void> NotificationPopupPresenter::BindData(std::shared_ptr<NotificationPopupModel> model) {
  // Opened again while still open (no Dispose in between): drop the earlier listeners so one click runs once.
  RemoveListeners();
  NotificationPopupUIView* v = View();
  if (v && model) {
    // The handlers hold a bare `this`, so they must be unhooked before the presenter is destroyed.
    if (auto* b = v->BtnOk()) okListener_ = b->onClick().Add([this] { OkAction(); });
    if (auto* b = v->BtnOkNotice()) okNoticeListener_ = b->onClick().Add([this] { OkNoticeAction(); });
    if (auto* b = v->BtnCancel()) cancelListener_ = b->onClick().Add([this] { CloseView(); });
    if (auto* t = v->TxtTitle()) t->text = model->Title;
    if (auto* t = v->TxtContent()) t->text = model->Content;
    // Exactly one of the two objects is meant to show: Option switches this one on, Close the
    // other.
    if (auto* o = v->NoticeObj()) o->SetActive(model->Type == NotificationType::Option);
    if (auto* o = v->CloseObj()) o->SetActive(model->Type == NotificationType::Close);
  }
  co_return;
}

void NotificationPopupPresenter::Click() {
  if (audioManager) audioManager->PlaySound("button_click", false, 1, 1);
}

void NotificationPopupPresenter::CloseView() {
  Click();
  // The copy keeps the model and its callbacks alive should closing or a callback replace `Model`.
  auto model = Model;
  // The close call comes first, so a callback that opens another popup does so after it.
  BasePopupPresenter::CloseView();
  if (!model) return;
  if (model->CloseAction) model->CloseAction();
  if (model->CancelAction) model->CancelAction();
}

void NotificationPopupPresenter::OkAction() {
  Click();
  auto model = Model;
  // The call names the base class because this class's own CloseView would play the sound again
  // and run the close and cancel callbacks too.
  BasePopupPresenter::CloseView();
  if (model && model->OkAction) model->OkAction();
}

void NotificationPopupPresenter::OkNoticeAction() {
  Click();
  auto model = Model;
  BasePopupPresenter::CloseView();
  if (model && model->OkNoticeAction) model->OkNoticeAction();
}

void NotificationPopupPresenter::Dispose() {
  BasePopupPresenter::Dispose();
  RemoveListeners();
}

void RegisterNotificationPopupTypes(platform::TypeRegistry& r) {
  // The types stand in the order of the constructor's parameters.
  r.Register<NotificationPopupPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, foundation::IAudioService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute("UIPopupNotice", true, false, true));
}

}  // namespace screenflow
