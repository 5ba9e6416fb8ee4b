/*
 * Checks that popups queued for a location open one at a time, and only while the screen of that
 * location is the current one. Actions are added through the screen context, or built by hand and
 * given to the queue. The queue starts the first on a later frame, and the next has to wait until
 * that popup has closed or failed to open. Opening takes frames too, so the tests step until the
 * expected presenter is current.
 */
#include "screenflow/queue/GameQueueAction.h"

#include <gtest/gtest.h>

#include "tests/screenflow/support/ScreenTestKit.h"

namespace screenflow::testkit {
namespace {

class QueueTest : public ScreenWorld {
 protected:
  std::shared_ptr<TextModel> Model(const std::string& text) { return std::make_shared<TextModel>(TextModel{text}); }
  ScreenPresenterPtr Current() { return manager->CurrentActiveScreen().Value(); }
  template <class P>
  std::shared_ptr<P> CurrentAs() {
    // Null both when no screen is current and when the current one is of another class.
    return std::dynamic_pointer_cast<P>(Current());
  }
  /// Frames until the current screen is a P (at most `limit`).
  template <class P>
  std::shared_ptr<P> WaitFor(int limit = 30) {
    // Running out of frames is not an error here: the result is then null, so callers assert on it
    // before using it.
    for (int i = 0; i < limit && !CurrentAs<P>(); ++i) Frames();
    return CurrentAs<P>();
  }
};

TEST_F(QueueTest, PopupsQueuedForAScreenOpenOneAfterAnotherWhileItIsActive) {
  auto home = Opened<HomeScreenPresenter>();
  // No location is passed, so the action takes that of the current screen, home.
  auto b = context->AddScreenToQueueAction<MessagePopupPresenter, TextModel>(Model("B"));
  auto c = context->AddScreenToQueueAction<NoticePopupPresenter, TextModel>(Model("C"));
  EXPECT_EQ(b->actionId(), "ShowScreen_MessagePopupPresenter");
  EXPECT_EQ(b->location(), "/HomeScreenView");
  EXPECT_FALSE(b->isExecuting());  // nothing starts at once
  EXPECT_EQ(queue->Waiting("/HomeScreenView").size(), 2u);

  Frames(1);  // the walk runs one frame later and starts the first
  EXPECT_TRUE(b->isExecuting());
  auto message = WaitFor<MessagePopupPresenter>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->record.models, std::vector<std::string>{"B"});
  // Gives C ten frames in which it could wrongly open.
  Frames(10);
  EXPECT_FALSE(CurrentAs<NoticePopupPresenter>());  // C waits while B is open
  EXPECT_TRUE(queue->IsTracked("ShowScreen_NoticePopupPresenter"));

  message->CloseView();
  auto notice = WaitFor<NoticePopupPresenter>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->record.models, std::vector<std::string>{"C"});
  // An id is tracked while its action waits and is dropped once its popup has closed.
  EXPECT_FALSE(queue->IsTracked("ShowScreen_MessagePopupPresenter"));
  notice->CloseView();
  Frames(10);
  EXPECT_EQ(Current(), home);
  EXPECT_TRUE(queue->Waiting("/HomeScreenView").empty());
  EXPECT_FALSE(queue->IsTracked("ShowScreen_NoticePopupPresenter"));
}

TEST_F(QueueTest, ActionsWaitWhileAnotherScreenIsOnTop) {
  auto home = Opened<HomeScreenPresenter>();
  auto shop = Opened<ShopScreenPresenter>();
  // The shop is on top, so home's location has to be named; otherwise the action would be queued
  // for the shop.
  auto b = context->AddScreenToQueueAction<MessagePopupPresenter, TextModel>(Model("B"), "", "/HomeScreenView");
  Frames(10);
  EXPECT_FALSE(b->isExecuting());
  EXPECT_EQ(Current(), shop);
  shop->CloseView();  // home opens again and becomes active
  auto message = WaitFor<MessagePopupPresenter>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->record.models, std::vector<std::string>{"B"});
}

TEST_F(QueueTest, PopupOverTheScreenPausesTheQueue) {
  Opened<HomeScreenPresenter>();
  // The popup leaves home open but takes its place as the current screen, which is enough to hold
  // home's queue.
  auto reward = Opened<RewardPopupPresenter>();
  auto b = context->AddScreenToQueueAction<MessagePopupPresenter, TextModel>(Model("B"), "", "/HomeScreenView");
  Frames(5);
  EXPECT_FALSE(b->isExecuting());
  reward->CloseView();
  ASSERT_TRUE(WaitFor<MessagePopupPresenter>());
}

TEST_F(QueueTest, FailedOpenDoesNotBlockTheNextAction) {
  Opened<HomeScreenPresenter>();
  platform::ConsoleCapture console;
  // This view has no template, so its open fails. It is queued first, so the second popup appears
  // only if the queue moves on after a failure.
  auto failing = context->AddScreenToQueueAction<MissingPopupPresenter, TextModel>(Model("lost"));
  auto next = context->AddScreenToQueueAction<MessagePopupPresenter, TextModel>(Model("B"));
  auto message = WaitFor<MessagePopupPresenter>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->record.models, std::vector<std::string>{"B"});
  EXPECT_FALSE(queue->IsTracked("ShowScreen_MissingPopupPresenter"));
  EXPECT_GE(console.Count(platform::ConsoleLevel::Exception), 1);  // the failure is reported, not swallowed
}

TEST_F(QueueTest, SameIdWhileWaitingReplacesTheWaitingAction) {
  Opened<HomeScreenPresenter>();
  // With the shop over home nothing queued for home can start, so the waiting list holds still for
  // the checks.
  Opened<ShopScreenPresenter>();
  auto first =
      std::make_shared<ShowPopupQueueAction<MessagePopupPresenter, TextModel>>(manager, "id", "/HomeScreenView");
  first->SetState(Model("first"));
  auto other =
      std::make_shared<ShowPopupQueueAction<NoticePopupPresenter, TextModel>>(manager, "other", "/HomeScreenView");
  other->SetState(Model("other"));
  auto second =
      std::make_shared<ShowPopupQueueAction<MessagePopupPresenter, TextModel>>(manager, "id", "/HomeScreenView");
  second->SetState(Model("second"));
  EXPECT_TRUE(queue->Append(first));
  EXPECT_TRUE(queue->Append(other));
  // False means the id was already waiting. The action is taken all the same, in place of the old
  // one.
  EXPECT_FALSE(queue->Append(second));
  auto waiting = queue->Waiting("/HomeScreenView");
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0], second);  // at the first one's place
  EXPECT_EQ(waiting[1], other);
  // With an index the replacement moves there.
  auto third =
      std::make_shared<ShowPopupQueueAction<MessagePopupPresenter, TextModel>>(manager, "id", "/HomeScreenView");
  // Taking out second leaves only other, so index 1 is the end of the list and the order becomes
  // other, third.
  EXPECT_FALSE(queue->Insert("/HomeScreenView", third, 1));
  waiting = queue->Waiting("/HomeScreenView");
  EXPECT_EQ(waiting, (std::vector<GameQueueActionPtr>{other, third}));
}

TEST_F(QueueTest, DelayedActionBlocksItsLocationForItsDelay) {
  Opened<HomeScreenPresenter>();
  auto action =
      std::make_shared<ShowPopupQueueAction<MessagePopupPresenter, TextModel>>(manager, "late", "/HomeScreenView");
  action->SetState(Model("late"));
  action->delay = 0.5f;
  queue->Append(action);
  Frames(2);
  // The action counts as executing from the start of its delay, before its popup is up.
  EXPECT_TRUE(action->isExecuting());
  EXPECT_EQ(queue->Waiting("/HomeScreenView").size(), 1u);  // still in its list during the delay
  Frames(3);
  // The delay of 0.5 must hold the popup back through these five frames.
  EXPECT_FALSE(CurrentAs<MessagePopupPresenter>());
  ASSERT_TRUE(WaitFor<MessagePopupPresenter>(10));
}

TEST_F(QueueTest, QueuingWithoutAnActiveScreenIsAnError) {
  // No screen has been opened and no location is passed, so there is nothing to take a location
  // from.
  EXPECT_THROW(context->AddScreenToQueueAction<MessagePopupPresenter>(Model("x")), std::logic_error);
}

}  // namespace
}  // namespace screenflow::testkit
