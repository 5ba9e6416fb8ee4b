#include "app/main/GameRunner.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>

#include "ads/module/AdsModule.h"
#include "analytics/module/AnalyticsModule.h"
#include "app/main/AutoPlayer.h"
#include "app/main/ButtonLocator.h"
#include "app/main/Profile.h"
#include "app/scopes/GameScopes.h"
#include "featurescreens/module/FeatureScreensModule.h"
#include "featureservices/module/FeatureServicesModule.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/states/GameStates.h"
#include "gamescreens/home/HomeScreen.h"
#include "gamescreens/loading/LoadingScreen.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/backends/sdl2/Sdl2Window.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/ads/AdCardPresenter.h"
#include "platform/sdk/ads/AdSimulator.h"
#include "platform/sdk/deeplinks/DeepLinkSimulator.h"
#include "platform/ui/PointerInput.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaSettingDataController.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenPresenter.h"
#include "screenflow/screens/ScreenSignals.h"

namespace app {
namespace {

std::atomic<int> g_stopSignal{0};
extern "C" void OnStopSignal(int sig) { g_stopSignal = sig; }

constexpr const char* kLoadingScene = "0.LoadingScene";
constexpr const char* kMainScene = "1.MainScene";
constexpr float kFrame = 1.0f / 60.0f;
/// Headless runs give up when nothing moves on for this much game time.
constexpr double kStartUpLimit = 120.0;
constexpr double kLevelLimit = 900.0;
/// How long a finished run waits for the screen that ends its last level.
constexpr double kLastScreenWait = 5.0;
/// Real seconds the home shot waits for the screen's level row.
constexpr double kHomeReadyWait = 5.0;
/// Frames the brush must stay put before the home shot: it slides in as the level starts (the scripted player
/// waits longer before it taps to start).
constexpr int kBrushRestFrames = 10;

/// The content folder: $TINTORA_ASSETS, else ./assets, else the nearest "assets" above the executable (a build
/// tree inside the repository), so the game starts from any working folder.
void FindAssets(platform::ConsoleLevel& level, std::string& said) {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("TINTORA_ASSETS"); env && *env) return;
  std::error_code ec;
  if (fs::is_directory(fs::current_path(ec) / "assets" / "Resources", ec)) return;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe.clear();
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    std::error_code probe;
    if (fs::is_directory(dir / "assets" / "Resources", probe)) {
      platform::SetAssetsRoot(dir / "assets");
      said = "Assets: " + (dir / "assets").string();
      return;
    }
  }
  level = platform::ConsoleLevel::Error;
  said = "No assets folder found: set TINTORA_ASSETS to the game's assets folder";
}

std::string FileSafe(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return name;
}

}  // namespace

std::string FormatLevelLine(const LevelReport& r) {
  std::ostringstream line;
  line << "level " << r.level << " complete in " << std::fixed << std::setprecision(1) << r.gameSeconds
       << " s of game time, coins " << r.coins << ", brush " << (r.brush.empty() ? "None" : r.brush);
  return line.str();
}

struct GameRunner::State {
  AppOptions options;
  std::ostream& out;
  std::filesystem::path profile;
  std::shared_ptr<foundation::LogService> log;
  int logSink = -1;
  std::ofstream logFile;
  std::mutex logMutex;

  std::shared_ptr<platform::IRenderBackend> backend;
  bool windowed = false;
  bool canScreenshot = false;
  int screenshots = 0;

  platform::GameObject* root = nullptr;
  std::weak_ptr<foundation::SignalBus> mainBus;
  bool mainSceneReady = false;
  bool homeShown = false;
  double homeShownRealtime = 0;
  std::unique_ptr<AutoPlayer> autoPlayer;
  int levelsDone = 0;
  /// The level finished last, until its line is printed (see ReportFinishedLevel).
  std::optional<LevelReport> finishedLevel;
  double levelStartTime = 0;
  double lastProgressTime = 0;
  bool failed = false;
  std::string failure;
  /// Game time at which a run that has played its levels quits (0: now, unset: not yet).
  std::optional<double> quitAt;
  bool tourEnded = false;
  std::string tourProblem;
  /// The main scene's state machine, for a shot at each change of the game's state.
  std::weak_ptr<gameplay::GameStateMachine> machine;
  const void* lastState = nullptr;
  std::optional<double> paintingShotAt;
  /// Real time by which the pending home shot is taken even if the screen is not ready.
  std::optional<double> homeShotDue;
  std::optional<platform::Vector3> lastBrushAt;
  int brushStill = 0;

  /// With --screenshot, a shot as each game state begins (tracing, the colour pick, ...) and one a few
  /// seconds into painting, besides the screen and level shots.
  void ShootStateChanges() {
    if (!options.screenshotDir || !canScreenshot) return;
    auto m = machine.lock();
    if (!m || !m->CurrentState()) return;
    const void* now = m->CurrentState().get();
    if (now != lastState) {
      lastState = now;
      const std::string name = screenflow::RuntimeTypeName(*m->CurrentState());
      Screenshot("state-" + name);
      if (name == "GamePaintingState") paintingShotAt = platform::Time::timeAsDouble() + 4.0;
    }
    if (paintingShotAt && platform::Time::timeAsDouble() >= *paintingShotAt) {
      paintingShotAt.reset();
      Screenshot("painting");
    }
  }

  /// For the start-up benchmark (TINTORA_EXIT_AT): "engine" ends after the first empty frame, "home" after the
  /// home screen's first frame.
  std::string exitAt;
  /// TINTORA_UNCAPPED=1 (the benchmark): the window runs as fast as it can draw.
  bool uncapped = false;
  bool exitNextFrame = false;
  std::int64_t homeFrame = -1;
  int framesAfterHome = 0;

  State(AppOptions o, std::ostream& stream) : options(std::move(o)), out(stream) {
    if (const char* at = std::getenv("TINTORA_EXIT_AT")) exitAt = at;
    if (const char* u = std::getenv("TINTORA_UNCAPPED")) uncapped = *u && *u != '0';
  }

  void Fail(const std::string& why) {
    if (failed) return;
    failed = true;
    failure = why;
    log->Error("Run failed: " + why);
    platform::Application::Quit();
  }

  void Screenshot(const std::string& name) {
    if (!options.screenshotDir || !canScreenshot) return;
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++screenshots);
    platform::render::ScreenCapture::CaptureScreenshot(*options.screenshotDir / (number + FileSafe(name) + ".png"));
  }

  int Coins() const {
    auto* scope = FindScope(kMainScene);
    if (!scope) return 0;
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory;
    try {
      if (scope->GetContainer()->TryResolve(inventory) && inventory) return inventory->GetCurrencyValue();
    } catch (const std::exception&) {
    }
    return 0;
  }

  /// The chosen brush's name from the item table (its id when the table lacks it), "None" when none is chosen.
  std::string BrushName() const {
    auto* scope = FindScope(kMainScene);
    if (!scope) return "None";
    try {
      std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory;
      if (!scope->GetContainer()->TryResolve(inventory) || !inventory) return "None";
      auto chosen = inventory->GetCurrentItemSelected("Brush");
      if (!chosen || chosen->empty()) return "None";
      std::shared_ptr<playerdata::ScaffaItemBlueprint> items;
      if (scope->GetContainer()->TryResolve(items) && items && items->ContainsKey(*chosen)) {
        const std::string& name = items->GetDataById(*chosen).Name;
        if (!name.empty()) return name;
      }
      return *chosen;
    } catch (const std::exception&) {
      return "None";
    }
  }

  static platform::LifetimeScope* FindScope(const std::string& sceneName) {
    for (auto* scope : platform::Object::FindObjectsOfType<platform::LifetimeScope>()) {
      // Built when it woke, or on first use if the scene's load event comes first.
      if (scope->gameObject()->scene().name() == sceneName) return scope;
    }
    return nullptr;
  }

  void OnScreenShow(const screenflow::ScreenShowSignal& s) {
    if (!s.ScreenPresenter) return;
    std::string name = screenflow::RuntimeTypeName(*s.ScreenPresenter);
    log->Log("Screen shown: " + name);
    if (!homeShown && name == "HomeScreenPresenter") {
      homeShown = true;
      homeShownRealtime = platform::Time::realtimeAsDouble();
      log->Log("Home screen ready after " + std::to_string(static_cast<long>(homeShownRealtime * 1000)) + " ms");
      LogSettings();
      if (exitAt == "home") exitNextFrame = true;
      if (exitAt.rfind("home+", 0) == 0) {
        homeFrame = platform::Time::frameCount();
        framesAfterHome = std::atoi(exitAt.c_str() + 5);
      }
    }
    if (name == "HomeScreenPresenter") {
      // The level row fills once its sprites have loaded, a frame or more after the screen shows.
      if (options.screenshotDir && canScreenshot) homeShotDue = platform::Time::realtimeAsDouble() + kHomeReadyWait;
    } else {
      Screenshot(name);
    }
    // The screen has paid the level's coins while binding, before it shows.
    if (name == "LevelCompleteScreenPresenter") ReportFinishedLevel();
    // Quit a second later: the shot is written and the screen has come in.
    if (quitAt && (name == "LevelCompleteScreenPresenter" || name == "ProgressScreenPresenter"))
      quitAt = platform::Time::timeAsDouble() + 1.0;
  }

  /// The stored settings as the game starts with them (a relaunch shows what the last run toggled).
  void LogSettings() {
    auto* scope = FindScope(kMainScene);
    std::shared_ptr<playerdata::ScaffaSettingDataController> settings;
    try {
      if (!scope || !scope->GetContainer()->TryResolve(settings) || !settings) return;
      log->Log(std::string("Settings: music ") + (settings->IsMusicOn() ? "on" : "off") + ", sound " +
               (settings->IsSoundOn() ? "on" : "off") + ", vibration " + (settings->IsVibrationOn() ? "on" : "off"));
    } catch (const std::exception& e) {
      log->Warning(std::string("Settings: ") + e.what());
    }
  }

  /// The tour's end ends the run a second later, once its last screen has closed.
  void WatchTour() {
    if (!options.tour || tourEnded || !autoPlayer || !autoPlayer->TourFinished()) return;
    tourEnded = true;
    tourProblem = autoPlayer->TourProblem();
    quitAt = platform::Time::timeAsDouble() + 1.0;
  }

  /// The home screen as a player sees it: its level row filled (the text, the icon and the emoji), the
  /// tap-to-start button come in, and the brush come to rest beside the picture.
  bool HomeReady() {
    auto* brush = platform::Object::FindObjectOfType<gameplay::Brush>();
    const platform::Vector3 at = brush ? brush->transform()->position() : platform::Vector3{};
    brushStill = lastBrushAt && (at - *lastBrushAt).magnitude() < 1e-4f ? brushStill + 1 : 0;
    lastBrushAt = at;
    if (brushStill < kBrushRestFrames) return false;
    for (auto* view : platform::Object::FindObjectsOfType<gamescreens::HomeScreenView>()) {
      if (!view->gameObject()->activeInHierarchy()) continue;
      const bool row = view->txtDescriptionLevel && !view->txtDescriptionLevel->text.empty() &&
                       view->imgDescriptionLevel && view->imgDescriptionLevel->sprite && view->imgEmojiLevel &&
                       view->imgEmojiLevel->sprite;
      if (row && FindPressableButton("BtnTapToStart", "HomeScreenView")) return true;
    }
    return false;
  }

  /// Takes the home screen's shot once it is ready, or as it is after a few seconds (a row that failed to
  /// load stays empty, and says so in the log).
  void ShootHomeWhenReady() {
    if (!homeShotDue) return;
    const bool late = platform::Time::realtimeAsDouble() >= *homeShotDue;
    if (!late && !HomeReady()) return;
    homeShotDue.reset();
    if (late) log->Warning("The home screen's level row was not filled in time; its shot is taken as it is");
    Screenshot("HomeScreenPresenter");
  }

  void OnLevelStarted(const playerdata::LevelStartedSignal&) {
    ReportFinishedLevel();
    levelStartTime = platform::Time::timeAsDouble();
    lastProgressTime = levelStartTime;
  }

  /// Prints the line of the level waiting for its payout, with the balance as it is now.
  void ReportFinishedLevel() {
    if (!finishedLevel) return;
    LevelReport r = *finishedLevel;
    finishedLevel.reset();
    r.coins = Coins();
    std::string line = FormatLevelLine(r);
    log->Log(line);
    if (!windowed) out << line << std::endl;
  }

  void OnLevelEnded(const playerdata::LevelEndedSignal& s) {
    if (!s.IsWin) return;
    ++levelsDone;
    lastProgressTime = platform::Time::timeAsDouble();
    ReportFinishedLevel();
    // The line waits for the level's payout, which the level-complete screen makes as it opens.
    finishedLevel = LevelReport{s.Level, platform::Time::timeAsDouble() - levelStartTime, 0, BrushName()};
    Screenshot("level-" + std::to_string(s.Level));
    if (options.levels > 0 && levelsDone >= options.levels && !options.tour) {
      // The save happens on the pause the quit path sends. The screen that ends the level is let show first
      // (it is the last thing a player sees), at most a few seconds of game time.
      log->Log("Finished the " + std::to_string(levelsDone) + " levels asked for");
      quitAt = platform::Time::timeAsDouble() + kLastScreenWait;
    }
  }

  void OnSceneLoaded(platform::Scene scene) {
    if (scene.name() != kMainScene) return;
    autoPlayer.reset();
    auto* scope = FindScope(kMainScene);
    std::shared_ptr<foundation::SignalBus> bus;
    try {
      if (scope) scope->GetContainer()->TryResolve(bus);
    } catch (const std::exception& e) {
      log->Error(std::string("The main scene's scope failed: ") + e.what());
    }
    if (!bus) {
      Fail("the main scene has no scope with a signal bus (is MainSceneScope registered?)");
      return;
    }
    mainBus = bus;
    mainSceneReady = true;
    std::shared_ptr<gameplay::GameStateMachine> sceneMachine;
    if (scope->GetContainer()->TryResolve(sceneMachine)) machine = sceneMachine;
    lastState = nullptr;
    lastProgressTime = platform::Time::timeAsDouble();
    Subscribe(*bus);
    if (options.autoPlay) {
      std::string why;
      AutoPlayerOptions play;
      play.seed = options.seed.value_or(1);
      play.levels = options.levels;
      play.tour = options.tour;
      play.say = [this](const std::string& line) {
        log->Log(line);
        if (!windowed) out << line << std::endl;
      };
      autoPlayer = StartAutoPlayer(*scope->GetContainer(), play, &why);
      if (!autoPlayer) Fail("--auto: " + why);
    }
  }

  void Subscribe(foundation::SignalBus& bus) {
    auto guarded = [this](auto fn) {
      return [this, fn](const auto& signal) {
        try {
          (this->*fn)(signal);
        } catch (const std::exception& e) {
          log->Error(std::string("Run report: ") + e.what());
        }
      };
    };
    try {
      bus.Subscribe<screenflow::ScreenShowSignal>(guarded(&State::OnScreenShow));
    } catch (const std::exception& e) {
      log->Warning(std::string("No screen signals: ") + e.what());
    }
    try {
      bus.Subscribe<playerdata::LevelStartedSignal>(guarded(&State::OnLevelStarted));
      bus.Subscribe<playerdata::LevelEndedSignal>(guarded(&State::OnLevelEnded));
    } catch (const std::exception& e) {
      log->Warning(std::string("No level signals: ") + e.what());
    }
  }
};

GameRunner::GameRunner(AppOptions options, std::ostream& out) : s_(std::make_unique<State>(std::move(options), out)) {}
GameRunner::~GameRunner() {
  if (s_->logSink >= 0) platform::Console::RemoveSink(s_->logSink);
}

int GameRunner::Run() {
  State& s = *s_;
  const AppOptions& o = s.options;

  // The profile first: every reader of the user data folder must see the chosen one.
  s.profile = ResolveProfileFolder(o.profile);
  std::string error;
  if (!PrepareProfile(s.profile, o.resetProfile, &error)) {
    std::fprintf(stderr, "tintora: %s\n", error.c_str());
    return kExitBadInput;
  }
  UseProfileFolder(s.profile);

  // Every line of the run goes to the profile's log; the terminal gets warnings and errors only when
  // headless, so the progress lines stand out.
  s.logFile.open(s.profile / "tintora.log", std::ios::out | std::ios::trunc);
  const bool quietConsole = o.headless;
  s.logSink = platform::Console::AddSink([&s, quietConsole](const platform::ConsoleLine& line) {
    const char* prefix = line.level == platform::ConsoleLevel::Log       ? ""
                         : line.level == platform::ConsoleLevel::Warning ? "Warning: "
                         : line.level == platform::ConsoleLevel::Error   ? "Error: "
                                                                         : "Exception: ";
    // Flushed per line: a killed run keeps its log up to the last line.
    if (s.logFile) s.logFile << prefix << line.text << std::endl;
    if (quietConsole && line.level != platform::ConsoleLevel::Log)
      std::fprintf(stderr, "%s%s\n", prefix, line.text.c_str());
  });
  platform::Console::SetEcho(!quietConsole);
  s.log = std::make_shared<foundation::LogService>();
  s.log->Log("Profile: " + s.profile.string());
  {
    platform::ConsoleLevel level = platform::ConsoleLevel::Log;
    std::string said;
    FindAssets(level, said);
    if (!said.empty()) platform::Console::Write(level, said);
  }

  // Layers, from the top one each part of the run uses.
  // The scopes' entry brings every layer they compose.
  app::UseScopes();
  GameLifeTimeScope::PreferencesFile = s.profile / "preferences.sqlite";
  analytics::UseSdkFilesIn(s.profile);
  auto& deepLinks = platform::sdk::DeepLinkSimulator::Current();
  deepLinks.GetJournal().WriteTo(s.profile / "deeplinks.jsonl");
  if (o.deeplink) {
    deepLinks.SetStartUrl(*o.deeplink);
    s.log->Log("Started by the link " + *o.deeplink);
  }

  // Simulated ad networks: the environment's settings, then the command line's.
  auto adSettings = platform::sdk::AdSimSettings::FromEnvironment();
  if (o.ads.fill) adSettings.fillRate = *o.ads.fill;
  if (o.ads.latency) adSettings.loadLatency = *o.ads.latency;
  if (o.seed) adSettings.seed = *o.seed;
  auto simulator = platform::sdk::AdSimulator::Install(adSettings);
  simulator->WriteJournalTo(s.profile / "ads.jsonl");

  // The backend: a window where there is a display and it was not refused, else offscreen GL when frames must
  // be kept, else no drawing at all (the fastest headless run).
  platform::Screen::SetResolution(o.width, o.height);
  if (!o.headless) {
    platform::sdl2::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.screenshotFolder = o.screenshotDir.value_or(s.profile / "screenshots");
    // For the frame-cost benchmark: no vsync and no frame cap, so the frames per second are the frame's cost.
    if (s.uncapped) window.vsync = false;
    std::string why;
    if (auto w = platform::sdl2::Sdl2WindowBackend::Create(window, &why)) {
      s.backend = w;
      s.windowed = true;
      s.canScreenshot = true;
      platform::sdl2::UseSdl2Audio();
      simulator->SetPresenter(std::make_shared<platform::sdk::AdCardPresenter>());
    } else {
      s.log->Warning("No window (" + why + "): running headless");
    }
  }
  if (!s.backend) {
    if (o.screenshotDir) {
      s.backend = platform::render::CreateHeadlessOrNullBackend();
      s.canScreenshot = std::dynamic_pointer_cast<platform::render::GlRenderBackend>(s.backend) != nullptr;
      if (!s.canScreenshot) s.log->Warning("--screenshot: no offscreen GL here, so no screenshots are written");
    } else {
      s.backend = std::make_shared<platform::NullRenderBackend>();
    }
  }
  if (o.screenshotDir) {
    std::error_code ec;
    std::filesystem::create_directories(*o.screenshotDir, ec);
    if (ec) {
      s.log->Error("--screenshot: cannot make " + o.screenshotDir->string() + ": " + ec.message());
      s.canScreenshot = false;
    }
  }
  platform::Engine::SetRenderBackend(s.backend);
  platform::MainThreadScheduler::Install();
  platform::PointerInput::Install();

  if (s.exitAt == "engine") {
    // The bare engine: registrations, backend and one empty frame, nothing of the game.
    platform::Engine::Step(kFrame);
    platform::Engine::Shutdown();
    return kExitOk;
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  // The root scope lives for the whole run, then the loading scene starts the game.
  platform::SceneManager::sceneLoaded().Add(
      [&s](platform::Scene scene, platform::LoadSceneMode) { s.OnSceneLoaded(scene); });
  // The player goes with the main scene: it must never look at a scene that is gone.
  platform::SceneManager::sceneUnloaded().Add([&s](platform::Scene scene) {
    if (scene.name() == kMainScene && s.autoPlayer) {
      s.log->Log("Scripted player: " + s.autoPlayer->Summary());
      s.autoPlayer.reset();
    }
  });
  try {
    auto rootTemplate = platform::ObjectTemplate::FromJson(
        nlohmann::json{{"name", "GameLifeTimeScope"}, {"components", {{{"type", "GameLifeTimeScope"}}}}},
        "GameLifeTimeScope");
    s.root = platform::Object::Instantiate(*rootTemplate);
    if (s.root) {
      s.root->setName("GameLifeTimeScope");
      platform::Object::DontDestroyOnLoad(s.root);
    }
    auto* rootScope = s.root ? s.root->GetComponent<platform::LifetimeScope>() : nullptr;
    if (!rootScope) {
      s.log->Error("GameLifeTimeScope is not registered: the game's scopes are missing from this build");
      return kExitFailed;
    }
    rootScope->Build();
    platform::AddressLoader::Instance().LoadSceneAsync(kLoadingScene, platform::LoadSceneMode::Single, true, 0);
  } catch (const std::exception& e) {
    s.log->Error(std::string("Start-up failed: ") + e.what());
    return kExitFailed;
  }

  auto stopRequested = [&s] {
    s.ShootStateChanges();
    s.ShootHomeWhenReady();
    s.WatchTour();
    if (s.exitNextFrame) {
      s.exitNextFrame = false;
      s.exitAt = "done";
      platform::Application::Quit();
    } else if (s.exitAt == "done") {
      platform::Application::Quit();
    } else if (s.homeFrame >= 0 && platform::Time::frameCount() - s.homeFrame >= s.framesAfterHome) {
      s.log->Log("Frames after home: " + std::to_string(s.framesAfterHome));
      s.exitAt = "done";
      platform::Application::Quit();
    }
    if (s.quitAt && platform::Time::timeAsDouble() >= *s.quitAt) {
      s.quitAt.reset();
      platform::Application::Quit();
    }
    if (int sig = g_stopSignal.exchange(0)) {
      s.log->Log("Signal " + std::to_string(sig) + ": saving and quitting");
      platform::Application::NotifyPause(true);
      platform::Application::Quit();
    }
    // A level whose complete screen never came still gets its line, while its scene can say the balance.
    if (platform::Application::isQuitRequested()) s.ReportFinishedLevel();
  };

  if (s.windowed) {
    platform::Application::setTargetFrameRate(s.uncapped ? -1 : 60);
    const double start = platform::Time::realtimeAsDouble();
    const auto firstFrame = platform::Time::frameCount();
    platform::Engine::Run([&] {
      stopRequested();
      return !s.failed;
    });
    const double seconds = platform::Time::realtimeAsDouble() - start;
    const auto frames = platform::Time::frameCount() - firstFrame;
    if (frames > 0 && seconds > 0) {
      std::ostringstream stats;
      stats << "Frames: " << frames << " in " << std::fixed << std::setprecision(2) << seconds << " s, "
            << static_cast<double>(frames) / seconds << " per second";
      s.log->Log(stats.str());
    }
  } else {
    while (!platform::Application::isQuitRequested()) {
      platform::Engine::Step(kFrame);
      stopRequested();
      const double now = platform::Time::timeAsDouble();
      if (!s.mainSceneReady && now > kStartUpLimit) s.Fail("start-up did not reach the main scene");
      if (o.autoPlay && s.mainSceneReady && now - s.lastProgressTime > kLevelLimit)
        s.Fail("no level was finished in " + std::to_string(static_cast<int>(kLevelLimit)) + " s of game time");
    }
    // The quit path of a window: pause (which saves), then quit.
    platform::Application::NotifyPause(true);
    if (s.canScreenshot) platform::Engine::Step(kFrame);
    platform::Engine::Shutdown();
  }

  if (s.autoPlayer) {
    s.log->Log("Scripted player: " + s.autoPlayer->Summary());
    s.autoPlayer.reset();
  }
  if (s.failed) return kExitFailed;
  if (o.tour && (!s.tourEnded || !s.tourProblem.empty())) {
    s.log->Warning(s.tourEnded ? "The tour stopped: " + s.tourProblem : std::string("The tour did not end"));
    return kExitFailed;
  }
  if (o.levels > 0 && s.levelsDone < o.levels) {
    s.log->Warning("Stopped after " + std::to_string(s.levelsDone) + " of " + std::to_string(o.levels) + " levels");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace app
