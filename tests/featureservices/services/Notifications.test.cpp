/*
 * Checks local notifications from the two CSV tables through to what the simulator has scheduled.
 * Build fills the tables and creates the service, and firing the tables-loaded signal starts a run
 * that asks permission, registers a channel, cancels old notifications and schedules the rows. The
 * clock and the product name are replaced through process-wide hooks, which TearDown must put
 * back. Custom notifications take a separate route that needs no signal.
 */
#include <gtest/gtest.h>

#include <set>

#include "analytics/core/Event.h"
#include "datatables/loading/BlueprintSignals.h"
#include "featureservices/notifications/NotificationServices.h"
#include "platform/sdk/device/DeviceFacts.h"
#include "tests/featureservices/support/ServicesWorld.h"

namespace featureservices::testkit {
namespace {

using platform::sdk::NotificationSimulator;
using playerdata::DateTime;

class Analytics : public analytics::IAnalyticServices {
 public:
  analytics::UserProperties& UserProperties() override { return properties; }
  void Start() override {}
  // Keeps the events in order, so a test can inspect what the service tracked.
  void Track(std::shared_ptr<const analytics::IEvent> e) override { events.push_back(std::move(e)); }
  std::vector<std::shared_ptr<const analytics::IEvent>> events;
  analytics::UserProperties properties{nullptr};
};

/// A permission service that answers at once.
class Permissions : public ads::IPermissionService {
 public:
  platform::Task<bool> RequestPermission(ads::PermissionRequest request) override {
    asked.push_back(request);
    // Permission is refused, yet the tests still expect notifications to be scheduled: the answer
    // does not stop the run.
    co_return false;
  }
  std::vector<ads::PermissionRequest> asked;
};

class NotificationsTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // Kept so that TearDown can restore the device facts; the changes below are made on a copy.
    facts_ = platform::sdk::DeviceFacts::Get();
    auto facts = facts_;
    facts.productName = "Tintora";
    platform::sdk::DeviceFacts::Set(facts);
    // Reads the member on each call, so a test can move the clock by assigning now. The lambda
    // captures this and must be replaced before the fixture dies.
    BaseEngineNotificationService::LocalNow() = [this] { return now; };
  }
  void TearDown() override {
    // The service was built on the world's bus and log, so it is released first.
    service.reset();
    world.reset();
    BaseEngineNotificationService::LocalNow() = [] { return DateTime::Now(); };
    platform::sdk::DeviceFacts::Set(facts_);
    ServicesFixture::TearDown();
  }

  // The tables are parsed before the service exists, but nothing is scheduled until TablesLoaded()
  // fires the signal or a test calls the custom route.
  void Build(const std::string& reminderCsv, const std::string& textCsv) {
    reminders->DeserializeFromCsv(reminderCsv);
    texts->DeserializeFromCsv(textCsv);
    world = std::make_unique<ServicesWorld>();
    service = std::make_shared<AndroidEngineNotificationService>(world->bus, reminders, texts, world->log, analytics,
                                                                 permissions, mapping);
    // A fixed seed makes the choice among random texts repeatable.
    service->Seed(7);
  }
  void TablesLoaded() {
    world->bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
    // The run continues over frames after the signal, so the results are read two frames later.
    Frames(2);
  }
  static std::vector<std::string> Titles() {
    std::vector<std::string> t;
    for (const auto& n : NotificationSimulator::Current().Scheduled()) t.push_back(n.Title);
    return t;
  }

  // The default clock, 10:00, from which the expected fire times are counted.
  DateTime now = DateTime::FromDate(2026, 12, 27, 10, 0, 0);
  std::shared_ptr<playerdata::ScaffaNotificationBlueprint> reminders =
      std::make_shared<playerdata::ScaffaNotificationBlueprint>();
  std::shared_ptr<playerdata::ScaffaNotificationDataBlueprint> texts =
      std::make_shared<playerdata::ScaffaNotificationDataBlueprint>();
  std::shared_ptr<Analytics> analytics = std::make_shared<Analytics>();
  std::shared_ptr<Permissions> permissions = std::make_shared<Permissions>();
  std::shared_ptr<NotificationMappingHelper> mapping = std::make_shared<NotificationMappingHelper>();
  std::unique_ptr<ServicesWorld> world;
  std::shared_ptr<AndroidEngineNotificationService> service;

 private:
  platform::sdk::DeviceFactsValues facts_;
};

// Two texts may be drawn at random; the fixed row may not, but a reminder can still name it by its
// id.
constexpr const char* kTexts =
    "Id,Title,Body,RandomAble\n"
    "t1,Title one,Body one,true\n"
    "t2,Title two,Body two,true\n"
    "fixed,Fixed title,Fixed body,false\n";

struct WindowCase {
  int hour, minute;
  bool sent;
};

class HourWindow : public NotificationsTest, public ::testing::WithParamInterface<WindowCase> {};

// With a window of 8 to 22 and no delay, the hour of now decides, and both ends are excluded. 8:10
// is refused because hour 8 is not above 8, 9:00 and 21:59 pass, and 22:30 is refused.
TEST_P(HourWindow, SendsOnlyStrictlyInsideTheWindow) {
  now = DateTime::FromDate(2026, 12, 27, GetParam().hour, GetParam().minute, 0);
  Build("Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\nr,\"8,22\",\"0,0,0\",true,fixed,fixed\n", kTexts);
  TablesLoaded();
  EXPECT_EQ(NotificationSimulator::Current().Scheduled().size(), GetParam().sent ? 1u : 0u);
  // This line is logged whether or not the notification is sent, so the row was processed and it
  // was the window that held it back.
  EXPECT_EQ(world->CountLogged("orlavilog: Notification Schedule: Fixed title - Fixed body - "), 1);
}

INSTANTIATE_TEST_SUITE_P(Times, HourWindow,
                         ::testing::Values(WindowCase{22, 30, false}, WindowCase{21, 59, true},
                                           WindowCase{8, 10, false}, WindowCase{9, 0, true}));

TEST_F(NotificationsTest, StartUpAsksPermissionRegistersTheChannelAndSchedulesTheRows) {
  // Row a draws its text at random, b names its title and body by two different ids, and c is
  // marked false under RandomAble and stays out of this run, which leaves two notifications.
  Build(
      "Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\n"
      "a,\"0,24\",\"1,30,5\",true,Random,Random\n"
      "b,\"0,24\",\"2,0,0\",true,fixed,t2\n"
      "c,\"0,24\",\"0,0,1\",false,fixed,fixed\n",
      kTexts);
  TablesLoaded();
  EXPECT_EQ(permissions->asked, (std::vector<ads::PermissionRequest>{ads::PermissionRequest::Notification}));
  ASSERT_EQ(NotificationSimulator::Current().Channels().size(), 1u);
  EXPECT_EQ(NotificationSimulator::Current().Channels()[0].Id, "default_channel_id");
  EXPECT_EQ(NotificationSimulator::Current().Channels()[0].Name, "Tintora");
  EXPECT_EQ(NotificationSimulator::Current().Channels()[0].Importance, 3);
  EXPECT_TRUE(service->IsInitialized());
  const auto& sent = NotificationSimulator::Current().Scheduled();
  ASSERT_EQ(sent.size(), 2u);
  // One random row gives both title and body of "a".
  const std::string digit = sent[0].Title.substr(sent[0].Title.size() - 3);
  // The last three letters of the title, one or two, must also end the body; separate draws for
  // title and body could mix the rows.
  EXPECT_EQ(sent[0].Text, "Body " + digit);
  // The delay is hours, minutes and seconds: 10:00:00 plus 1,30,5 is 11:30:05.
  EXPECT_EQ(sent[0].FireTime, "2026-12-27 11:30:05");
  EXPECT_EQ(sent[0].SmallIcon, "icon_0");
  EXPECT_EQ(sent[0].LargeIcon, "icon_1");
  EXPECT_EQ(sent[1].Title, "Fixed title");
  EXPECT_EQ(sent[1].Text, "Body two");
  // The delay is logged in seconds: two hours are 7200 s, which gives 12:00:00.
  EXPECT_TRUE(
      world->Logged("orlavilog: Notification SendNotification: Fixed title - Body two - 2026-12-27 12:00:00 - 7200s"));
}

TEST_F(NotificationsTest, ASecondTablesLoadedSignalCancelsEverythingAndSchedulesAgain) {
  Build("Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\na,\"0,24\",\"1,0,0\",true,fixed,fixed\n", kTexts);
  TablesLoaded();
  TablesLoaded();
  // Each run cancels once, even the first, when nothing is scheduled yet. That is why a repeated
  // signal leaves one notification instead of two.
  EXPECT_EQ(NotificationSimulator::Current().CancelCount(), 2);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Fixed title"}));
}

TEST_F(NotificationsTest, PlaceholdersTakeTheProductNameOrACustomText) {
  Build("Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\n", "Id,Title,Body,RandomAble\n");
  // Each occurrence of a placeholder is replaced, and the result is ready without stepping a
  // frame.
  auto plain = mapping->GetFormatString("{game} is waiting, {game}!");
  EXPECT_EQ(plain.Result(), "Tintora is waiting, Tintora!");
  // A custom entry adds a placeholder next to the built-in one and does not displace it.
  mapping->ReplacementCustoms["name"] = "Ana";
  auto custom = mapping->GetFormatString("Hi {name}, {game} misses you");
  EXPECT_EQ(custom.Result(), "Hi Ana, Tintora misses you");
}

TEST_F(NotificationsTest, WithoutRandomTextsRandomFieldsStayEmptyWithAWarning) {
  // The single text row is not random-able, so the pool is empty; the reminder is still scheduled,
  // with an empty title.
  Build("Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\na,\"0,24\",\"0,0,0\",true,Random,Random\n",
        "Id,Title,Body,RandomAble\nfixed,F,B,false\n");
  TablesLoaded();
  EXPECT_TRUE(world->Logged("There is no item can random in ScaffaNotificationDataBlueprint, ignore random"));
  ASSERT_EQ(NotificationSimulator::Current().Scheduled().size(), 1u);
  EXPECT_EQ(NotificationSimulator::Current().Scheduled()[0].Title, "");
}

// The title id has no row in the texts table. The run stops before the schedule line is logged,
// and no exception reaches the test.
TEST_F(NotificationsTest, ABadRowEndsTheRunQuietly) {
  Build(
      "Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\n"
      "a,\"0,24\",\"0,0,0\",true,missing,fixed\n",
      kTexts);
  TablesLoaded();
  EXPECT_TRUE(NotificationSimulator::Current().Scheduled().empty());
  EXPECT_EQ(world->CountLogged("orlavilog: Notification Schedule"), 0);
}

TEST_F(NotificationsTest, TheCustomDailyRewardNotificationNeedsRowsInBothTables) {
  Build("Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\ndaily_reward,\"8,22\",\"2,0,0\",false,x,x\n", kTexts);
  // The reminder row exists but the texts table has no daily_reward row, so the call schedules
  // nothing.
  service->SetupCustomNotification("daily_reward");
  Frames(1);
  EXPECT_TRUE(NotificationSimulator::Current().Scheduled().empty());

  reminders->DeserializeFromCsv(
      "Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\ndaily_reward,\"8,22\",\"2,0,0\",false,x,x\n");
  texts->DeserializeFromCsv("Id,Title,Body,RandomAble\ndaily_reward,Your reward,Come and take {game}'s gift,false\n");
  // Without a delay argument the row's own two hours apply, giving 12:00. Being marked false under
  // RandomAble does not hold a row back on this route.
  service->SetupCustomNotification("daily_reward");
  service->SetupCustomNotification("daily_reward", std::chrono::hours(20));  // 06:00: outside the window
  Frames(1);
  ASSERT_EQ(NotificationSimulator::Current().Scheduled().size(), 1u);
  EXPECT_EQ(NotificationSimulator::Current().Scheduled()[0].Text, "Come and take Tintora's gift");
  EXPECT_EQ(NotificationSimulator::Current().Scheduled()[0].FireTime, "2026-12-27 12:00:00");
  // Custom scheduling adds to what is there and cancels nothing.
  EXPECT_EQ(NotificationSimulator::Current().CancelCount(), 0);
}

TEST_F(NotificationsTest, OpenedFromANotificationIsTrackedAndLogged) {
  // Set before the tables load, because the opening notification is looked up during that run.
  NotificationSimulator::Current().SetOpenedBy(platform::sdk::NotificationIntent{"Time to paint!", "Come back"});
  Build("Id,HourRangeShow,TimeToShow,RandomAble,Title,Body\n", kTexts);
  TablesLoaded();
  ASSERT_EQ(analytics->events.size(), 1u);
  auto e = std::dynamic_pointer_cast<const analytics::CustomEvent>(analytics->events[0]);
  // Guards the cast: the tracked event must be a CustomEvent before its name is read.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EventName, "LocalNotificationOpened");
  EXPECT_TRUE(world->Logged("orlavilog: Notification Opened: Time to paint! - Come back"));
}

TEST_F(NotificationsTest, TheDummyOnlyLogs) {
  world = std::make_unique<ServicesWorld>();
  DummyNotificationService dummy(world->log);
  // The dummy writes the id and the delay in seconds to the log and leaves the simulator
  // untouched.
  dummy.SetupCustomNotification("daily_reward", std::chrono::seconds(30));
  EXPECT_TRUE(world->Logged("Notify: Id - daily_reward, delay - 30s"));
  EXPECT_TRUE(NotificationSimulator::Current().Scheduled().empty());
}

TEST(NotificationSimulatorTest, ReadsTheOpeningIntentFromTheCommandLine) {
  // This test has no fixture, so it resets the shared simulator itself, before and after.
  NotificationSimulator::Reset();
  // The bar separates title from text: Hello|World gives Hello and World.
  const char* argv[] = {"tintora", "--notification-intent=Hello|World"};
  NotificationSimulator::Current().ReadCommandLine(2, argv);
  auto intent = NotificationSimulator::Current().GetLastNotificationIntent();
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(intent->Title, "Hello");
  EXPECT_EQ(intent->Text, "World");
  NotificationSimulator::Reset();
}

}  // namespace
}  // namespace featureservices::testkit
