/*
 * Declares the model a caller fills in, the view holding the registered references and the
 * presenter that joins them. The caller sets texts, a type and the callbacks it needs. The
 * presenter binds them to the view, and a button press closes the popup before running the
 * matching callbacks.
 */
#pragma once
/// The stock confirm-or-notice popup: a title, a text and up to three buttons with callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/audio/AudioService.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace screenflow {

// Chooses which of the view's two objects is shown; a model whose type is left alone is a Close
// popup.
enum class NotificationType : std::int32_t { Close = 0, Option = 1 };

// Callbacks may be left empty; each is tested before it is called.
struct NotificationPopupModel {
  std::string Title;
  std::string Content;
  NotificationType Type = NotificationType::Close;
  std::function<void()> OkAction;
  std::function<void()> OkNoticeAction;
  // Runs after `CloseAction` on the same path, so setting both runs both.
  std::function<void()> CancelAction;
  std::function<void()> CloseAction;
};

class NotificationPopupUIView : public BaseView {
 public:
  // A reference may be unset: the getter then answers null and the presenter skips that element.
  platform::Ref<platform::Text> txtTitle;
  platform::Ref<platform::Text> txtContent;
  platform::Ref<platform::Button> btnOk;
  platform::Ref<platform::Button> btnOkNotice;
  platform::Ref<platform::Button> btnCancel;
  platform::Ref<platform::GameObject> noticeObj;
  platform::Ref<platform::GameObject> closeObj;

  platform::Text* TxtTitle() const { return txtTitle.get(); }
  platform::Text* TxtContent() const { return txtContent.get(); }
  platform::Button* BtnOk() const { return btnOk.get(); }
  platform::Button* BtnOkNotice() const { return btnOkNotice.get(); }
  platform::Button* BtnCancel() const { return btnCancel.get(); }
  platform::GameObject* NoticeObj() const { return noticeObj.get(); }
  platform::GameObject* CloseObj() const { return closeObj.get(); }

  static void Register(platform::ComponentRegistry& registry);
};

class NotificationPopupPresenter : public BasePopupPresenter<NotificationPopupUIView, NotificationPopupModel> {
 public:
  NotificationPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                             std::shared_ptr<foundation::ILogService> logService,
                             std::shared_ptr<foundation::IAudioService> audioManager);

  void Dispose() override;
  /// The cancel button: closes, then runs the model's close and cancel callbacks.
  void CloseView() override;
  // A null model binds nothing but still drops earlier listeners. The using-declaration below
  // keeps base overloads visible that this one would hide.
  platform::Task<void> BindData(std::shared_ptr<NotificationPopupModel> model) override;
  using BasePopupPresenter::BindData;

  // The two confirming handlers skip the close and cancel callbacks.
  void OkAction();
  void OkNoticeAction();

 private:
  void RemoveListeners();
  void Click();

  std::shared_ptr<foundation::IAudioService> audioManager;
  std::uint64_t okListener_ = 0, okNoticeListener_ = 0, cancelListener_ = 0;
};

void RegisterNotificationPopupTypes(platform::TypeRegistry& registry);

}  // namespace screenflow
