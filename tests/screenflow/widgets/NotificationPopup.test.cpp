/*
 * Opens the notification popup through its presenter, presses its buttons and checks the texts,
 * the callbacks, the click sound and the closing. The view is put together by hand from child
 * objects and handed to the presenter before any opening. Callbacks from the model write into
 * calls and the audio double writes into sounds, so both the choice and the order of actions can
 * be compared. One test reads only the popup's registered attributes and opens nothing.
 */
#include "screenflow/widgets/NotificationPopup.h"

#include <gtest/gtest.h>

#include "tests/screenflow/support/ScreenTestKit.h"

namespace screenflow::testkit {
namespace {

// Keeps the sound names in order of playing and checks the other arguments on the spot, so a sound
// played as a loop, or with a volume or fade other than 1, fails whichever test caused it. The
// last flag is not checked.
class RecordingAudio : public foundation::IAudioService {
 public:
  void PlaySound(const std::string& name, bool isLoop, float volumeScale, float fadeSeconds, bool) override {
    sounds.push_back(name);
    EXPECT_FALSE(isLoop);
    EXPECT_FLOAT_EQ(volumeScale, 1);
    EXPECT_FLOAT_EQ(fadeSeconds, 1);
  }
  void PauseEverything() override {}
  void ResumeEverything() override {}
  std::vector<std::string> sounds;
};

class NotificationPopupTest : public ScreenWorld {
 protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    NotificationPopupUIView::Register(platform::ComponentRegistry::Instance());
    platform::TypeRegistry::Instance().RegisterModule("screenflow.notification", RegisterNotificationPopupTypes);
    auto* go =
        platform::Object::Instantiate(*ViewTemplate("UIPopupNotice", 0.1f, 0.1f, "NotificationPopupUIView"), overlay);
    view = go->GetComponent<NotificationPopupUIView>();
    // The view's references are filled by hand with new children. This has to precede SetView and
    // the first opening, which binds the model to them.
    auto child = [&](const char* name) { return platform::GameObject::Create(name, go->transform()); };
    view->txtTitle = platform::Ref<platform::Text>(child("Title")->AddComponent<platform::Text>());
    view->txtContent = platform::Ref<platform::Text>(child("Content")->AddComponent<platform::Text>());
    view->btnOk = platform::Ref<platform::Button>(child("Ok")->AddComponent<platform::Button>());
    view->btnOkNotice = platform::Ref<platform::Button>(child("OkNotice")->AddComponent<platform::Button>());
    view->btnCancel = platform::Ref<platform::Button>(child("Cancel")->AddComponent<platform::Button>());
    view->noticeObj = platform::Ref<platform::GameObject>(child("Notice"));
    view->closeObj = platform::Ref<platform::GameObject>(child("CloseMode"));
    audio = std::make_shared<RecordingAudio>();
    presenter = std::make_shared<NotificationPopupPresenter>(bus, log, audio);
    presenter->SetView(view);
  }

  // Each callback adds its own word to calls, so the list shows which ones ran, how often and in
  // what order.
  std::shared_ptr<NotificationPopupModel> Model(NotificationType type) {
    auto m = std::make_shared<NotificationPopupModel>();
    m->Title = "Title";
    m->Content = "Body";
    m->Type = type;
    m->OkAction = [this] { calls.push_back("ok"); };
    m->OkNoticeAction = [this] { calls.push_back("okNotice"); };
    m->CancelAction = [this] { calls.push_back("cancel"); };
    m->CloseAction = [this] { calls.push_back("close"); };
    return m;
  }
  void Open(NotificationType type = NotificationType::Option) { Await(presenter->OpenView(Model(type))); }

  NotificationPopupUIView* view = nullptr;
  std::shared_ptr<RecordingAudio> audio;
  std::shared_ptr<NotificationPopupPresenter> presenter;
  std::vector<std::string> calls;
};

TEST_F(NotificationPopupTest, BindShowsTextsAndTheModesObject) {
  Open(NotificationType::Option);
  EXPECT_EQ(view->TxtTitle()->text, "Title");
  EXPECT_EQ(view->TxtContent()->text, "Body");
  EXPECT_TRUE(view->NoticeObj()->activeSelf());
  EXPECT_FALSE(view->CloseObj()->activeSelf());
  // The same view is reused for the second mode, so both objects are checked again: the one shown
  // before must now be hidden.
  presenter->HideView();
  Open(NotificationType::Close);
  EXPECT_FALSE(view->NoticeObj()->activeSelf());
  EXPECT_TRUE(view->CloseObj()->activeSelf());
}

TEST_F(NotificationPopupTest, CancelRunsCloseThenCancelAndOkButtonsRunNeither) {
  struct Case {
    // Cancel runs two callbacks, CloseAction before CancelAction, while the other two buttons run
    // just their own and leave CloseAction alone.
    const char* button;
    std::vector<std::string> calls;
  } cases[] = {{"cancel", {"close", "cancel"}}, {"ok", {"ok"}}, {"okNotice", {"okNotice"}}};
  for (auto& c : cases) {
    calls.clear();
    audio->sounds.clear();
    Open();
    std::string b = c.button;
    (b == "cancel" ? view->BtnCancel() : b == "ok" ? view->BtnOk() : view->BtnOkNotice())->Press();
    EXPECT_EQ(calls, c.calls) << b;
    EXPECT_EQ(audio->sounds, (std::vector<std::string>{"button_click"})) << b;
    // Closing is given five frames to finish. The next pass opens the same presenter again, so it
    // must have reached Closed by then.
    Frames(5);
    EXPECT_EQ(presenter->GetScreenStatus(), ScreenStatus::Closed) << b;
  }
}

TEST_F(NotificationPopupTest, OpenedThreeTimesOneClickRunsOnce) {
  // Closed between openings, and opened again while still open: either way one set of listeners.
  Open();
  presenter->HideView();
  Open();
  Open();
  // A set of listeners left over from an earlier opening would show here as a second okNotice and
  // a second click sound.
  view->BtnOkNotice()->Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"okNotice"}));
  EXPECT_EQ(audio->sounds.size(), 1u);
}

TEST_F(NotificationPopupTest, NullCallbacksAreSkipped) {
  auto m = std::make_shared<NotificationPopupModel>();
  Await(presenter->OpenView(m));
  // Cancel is the button with two callbacks behind it, so one press covers both a null CloseAction
  // and a null CancelAction. The popup must still close.
  view->BtnCancel()->Press();
  Frames(5);
  EXPECT_EQ(presenter->GetScreenStatus(), ScreenStatus::Closed);
}

TEST_F(NotificationPopupTest, RegisteredAsAnOverlayPopupAtItsAddress) {
  auto& types = platform::TypeRegistry::Instance();
  const auto* info = types.Find<NotificationPopupPresenter>();
  // ASSERT leaves the test on null, which guards the dereference that follows. The attribute
  // lookup below is guarded the same way.
  ASSERT_NE(info, nullptr);
  const auto* popup = info->attributes.Get<PopupInfoAttribute>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->AddressableScreenPath, "UIPopupNotice");
  EXPECT_TRUE(popup->IsEnableBlur);
  EXPECT_FALSE(popup->IsCloseWhenTapOutside);
  EXPECT_TRUE(popup->IsOverlay);
}

}  // namespace
}  // namespace screenflow::testkit
