#include "featurescreens/devtools/CheatTools.h"

#include <algorithm>
#include <cmath>

#include "featurescreens/module/FeatureScreensModule.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/IDependencyContainer.h"
#include "platform/all/ComponentModule.h"
#include "platform/core/Format.h"
#include "platform/core/Invariant.h"
#include "platform/core/Time.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/RootUICanvas.h"

namespace featurescreens {

// ---- pointer ----

PointerTracker::PointerTracker() {
  listener_ = platform::InputEvents::Instance().pointer().Add([this](const platform::PointerEvent& e) {
    if (e.pointerId != 0) return;
    frame_.position = e.position;
    if (e.phase == platform::PointerPhase::Down) {
      frame_.down = true;
      frame_.held = true;
    } else if (e.phase == platform::PointerPhase::Up || e.phase == platform::PointerPhase::Cancel) {
      frame_.up = true;
      frame_.held = false;
    }
  });
}

PointerTracker::~PointerTracker() { platform::InputEvents::Instance().pointer().Remove(listener_); }

PointerFrame PointerTracker::Take() {
  PointerFrame f = frame_;
  f.unscaledTime = platform::Time::unscaledTime();
  frame_.down = false;
  frame_.up = false;
  return f;
}

// ---- gestures ----

bool TripleTapCheatDetector::Check(const PointerFrame& frame) {
  const float t = frame.unscaledTime;
  bool completed = false;
  if (frame.down) {
    tapCount = t - lastTapTime < tapThreshold ? tapCount + 1 : 1;
    lastTapTime = t;
    if (tapCount == 3) {
      tapCount = 0;
      completed = true;
    }
  }
  if (t - lastTapTime > tapThreshold) tapCount = 0;
  return completed;
}

CircleDrawCheatDetector::CircleDrawCheatDetector()
    : toWorld_([](platform::Vector2 screen) -> std::optional<platform::Vector2> {
        platform::Camera* camera = platform::Camera::main();
        if (!camera) return std::nullopt;
        const platform::Vector3 w = camera->ScreenToWorldPoint(platform::Vector3{screen.x, screen.y, 0});
        return platform::Vector2{w.x, w.y};
      }) {}

bool CircleDrawCheatDetector::Check(const PointerFrame& frame) {
  if (frame.down) {
    isDrawing = true;
    points.clear();
    circleCount = 0;
  }
  bool completed = false;
  if (isDrawing && frame.held) {
    if (auto world = toWorld_(frame.position)) {
      points.push_back(*world);
      if (points.size() > 3 && CheckCircleCompletion(points)) {
        ++circleCount;
        points.clear();
        if (circleCount >= 3) {
          isDrawing = false;
          completed = true;
        }
      }
    }
  }
  if (frame.up) isDrawing = false;
  return completed;
}

bool CircleDrawCheatDetector::CheckCircleCompletion(const std::vector<platform::Vector2>& pts) {
  const std::size_t n = pts.size();
  if (n <= 2) return false;
  platform::Vector2 c;
  for (const auto& p : pts) c += p;
  c = c / static_cast<float>(n);
  auto length = [](platform::Vector2 v) { return std::sqrt(v.sqrMagnitude()); };
  const float r0 = length(pts[0] - c);
  double angleSum = 0, deviation = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const platform::Vector2 a = pts[i] - c, b = pts[i - 1] - c;
    const double la = length(a), lb = length(b);
    if (la * lb >= 1e-15) {
      const double cosine = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0);
      angleSum += std::acos(cosine) * 180.0 / 3.14159265358979323846;
    }
    deviation += std::abs(la - r0);
  }
  if (!(deviation < static_cast<double>(n) * 5.0)) return false;
  return length(pts[0] - pts[n - 1]) < 5.f && angleSum / 360.0 > 0.8;
}

// ---- creative mode ----

void NewCreativeService::Tick() {
  const PointerFrame frame = pointer_.Take();
  if (frame.down) OnPointerDown(frame.unscaledTime);
}

void NewCreativeService::OnPointerDown(float t) {
  if (t - lastTimeCheck < kTapGap) {
    if (tapCheckCount++ == 2) {
      OnTripleClick();
      tapCheckCount = 0;
    }
  } else {
    tapCheckCount = 1;
  }
  lastTimeCheck = t;
}

void NewCreativeService::OnTripleClick() {
  if (!EnableTripleTap) return;
  ++TripleClicks;
  SetInterfaceCanvas(std::nullopt);
}

void SetInterfaceCanvas(std::optional<bool> enabled) {
  auto* root = platform::Object::FindObjectOfType<screenflow::RootUICanvas>();
  if (!root) return;
  auto* canvas = root->GetComponentInChildren<platform::Canvas>(true);
  if (!canvas) return;
  canvas->setEnabled(enabled ? *enabled : !canvas->enabled());
}

bool JumpToLevel(const std::string& text, playerdata::ScaffaLevelDataController& levels, foundation::SignalBus& bus) {
  int level = 0;
  if (!platform::TryParseInt(text, level)) return false;
  levels.SelectLevel(level);
  bus.Fire(playerdata::ChangeLevelCreativeSignal{level});
  return true;
}

void CreativeSelectLevelView::Awake() {
  if (btnSubmit)
    btnSubmit->onClick().Add([self = platform::Ref<CreativeSelectLevelView>(this)] {
      if (self) self->OnSubmit();
    });
}

void CreativeSelectLevelView::OnEnable() {
  // As written, the picker hides itself whenever it is shown; nothing in this game shows it.
  gameObject()->SetActive(false);
}

void CreativeSelectLevelView::OnSubmit() {
  auto container = foundation::DIExtensions::GetCurrentContainer();
  if (!container || !inputField) return;
  auto levels = container->Resolve<playerdata::ScaffaLevelDataController>();
  auto bus = container->Resolve<foundation::SignalBus>();
  JumpToLevel(inputField->text, *levels, *bus);
}

// ---- cheat panel ----

void OrlaviCheatView::Construct(std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                std::shared_ptr<GameFeaturesSetting> settings,
                                std::shared_ptr<playerdata::ScaffaLevelDataController> levels,
                                std::shared_ptr<foundation::SignalBus> bus,
                                std::shared_ptr<playerdata::ScaffaCurrencyBlueprint> currencies) {
  inventory_ = std::move(inventory);
  settings_ = std::move(settings);
  levels_ = std::move(levels);
  bus_ = std::move(bus);
  currencies_ = std::move(currencies);
  const OrlaviCheatActiveType by = settings_ ? settings_->cheatActiveBy : OrlaviCheatActiveType::DrawTripleCircle;
  if (by == OrlaviCheatActiveType::TripleTap)
    cheatDetector = std::make_unique<TripleTapCheatDetector>(0.5f);
  else
    cheatDetector = std::make_unique<CircleDrawCheatDetector>();
}

void OrlaviCheatView::Awake() {
  platform::Object::DontDestroyOnLoad(gameObject());
  if (auto container = foundation::DIExtensions::GetCurrentContainer()) {
    Construct(container->Resolve<playerdata::ScaffaInventoryDataController>(),
              container->Resolve<GameFeaturesSetting>(), container->Resolve<playerdata::ScaffaLevelDataController>(),
              container->Resolve<foundation::SignalBus>(), container->Resolve<playerdata::ScaffaCurrencyBlueprint>());
  } else {
    Construct(nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  const platform::Ref<OrlaviCheatView> self(this);
  auto bind = [&self](platform::Button* button, void (OrlaviCheatView::*handler)()) {
    if (button)
      button->onClick().Add([self, handler] {
        if (self) (self.get()->*handler)();
      });
  };
  if (onOffUI) bind(onOffUI->Button(), &OrlaviCheatView::OnOnOffUIClick);
  bind(btnAddCurrency.get(), &OrlaviCheatView::OnAddCurrencyClick);
  bind(btnClose.get(), &OrlaviCheatView::OnCloseView);
  bind(btnChangeLevel.get(), &OrlaviCheatView::OnChangeLevelClick);
  bind(btnCurrency.get(), &OrlaviCheatView::OnCurrencyClick);
  pointer_ = std::make_unique<PointerTracker>();
  if (goContainer) goContainer->SetActive(false);
}

void OrlaviCheatView::Update() {
  if (!cheatDetector || !pointer_) return;
  if (cheatDetector->Check(pointer_->Take())) {
    if (goContainer) goContainer->SetActive(true);
    SetupDropdown();
  }
}

void OrlaviCheatView::SetupDropdown() {
  ddCurrencyOptions.clear();
  if (currencies_)
    for (const auto& key : currencies_->Keys()) ddCurrencyOptions.push_back(key);
  ddCurrencyValue = 0;
  if (ddCurrencyLabel) ddCurrencyLabel->text = ddCurrencyOptions.empty() ? std::string() : ddCurrencyOptions.front();
}

void OrlaviCheatView::OnCurrencyClick() {
  if (ddCurrencyOptions.empty()) return;
  ddCurrencyValue = (ddCurrencyValue + 1) % static_cast<int>(ddCurrencyOptions.size());
  if (ddCurrencyLabel) ddCurrencyLabel->text = ddCurrencyOptions[static_cast<std::size_t>(ddCurrencyValue)];
}

void OrlaviCheatView::OnAddCurrencyClick() {
  if (!inventory_ || !inputCurrencyValue) return;
  if (ddCurrencyValue < 0 || static_cast<std::size_t>(ddCurrencyValue) >= ddCurrencyOptions.size()) return;
  int amount = 0;
  // An amount that does not parse adds nothing.
  if (!platform::TryParseInt(inputCurrencyValue->text, amount)) return;
  inventory_
      ->AddCurrency(amount, ddCurrencyOptions[static_cast<std::size_t>(ddCurrencyValue)], {}, "", 6, 10, 1.0f, 0.3f)
      .Forget();
}

void OrlaviCheatView::OnOnOffUIClick() {
  if (!onOffUI) return;
  onOffUI->SetOnOff(!onOffUI->isOn);
  SetOnOffUI(onOffUI->isOn);
}

void OrlaviCheatView::SetOnOffUI(bool isOn) { SetInterfaceCanvas(isOn); }

void OrlaviCheatView::OnCloseView() {
  if (goContainer) goContainer->SetActive(false);
}

void OrlaviCheatView::OnChangeLevelClick() {
  if (!levels_ || !bus_ || !inputLevel) return;
  JumpToLevel(inputLevel->text, *levels_, *bus_);
}

void OrlaviCheatGenerate::Initialize() {
  gameAssets->InstantiateAsync("OrlaviCheatView", platform::Vector3{}, platform::Quaternion::identity(), nullptr)
      .Forget();
}

void OrlaviCheatInstaller::RegisterCheatView(platform::ContainerBuilder&) {}

void RegisterDevToolTypes(platform::TypeRegistry& r) {
  r.Register<NewCreativeService>();
  r.Register<OrlaviCheatGenerate>().Constructor<foundation::IGameAssets>();
  r.Register<CreativeSelectLevelView>();
  r.Register<OrlaviCheatView>();
}

void RegisterDevToolComponents(platform::ComponentRegistry& registry) {
  registry.Register<CreativeSelectLevelView>()
      .Field("inputField", &CreativeSelectLevelView::inputField)
      .Field("btnSubmit", &CreativeSelectLevelView::btnSubmit);
  registry.Register<OrlaviCheatView>()
      .Field("goContainer", &OrlaviCheatView::goContainer)
      .Field("btnClose", &OrlaviCheatView::btnClose)
      .Field("onOffUI", &OrlaviCheatView::onOffUI)
      .Field("ddCurrencyLabel", &OrlaviCheatView::ddCurrencyLabel)
      .Field("btnCurrency", &OrlaviCheatView::btnCurrency)
      .Field("inputCurrencyValue", &OrlaviCheatView::inputCurrencyValue)
      .Field("btnAddCurrency", &OrlaviCheatView::btnAddCurrency)
      .Field("inputLevel", &OrlaviCheatView::inputLevel)
      .Field("btnChangeLevel", &OrlaviCheatView::btnChangeLevel);
}

namespace {
struct DevToolComponents {};
}  // namespace

void UseDevTools() {
  UseFeatureScreens();
  platform::TypeRegistry::Instance().RegisterModule("featurescreens.devtools", RegisterDevToolTypes);
  platform::RegisterComponentModule<DevToolComponents>(platform::ComponentRegistry::Instance(),
                                                       "module:featurescreens.devtools", RegisterDevToolComponents);
}

}  // namespace featurescreens
