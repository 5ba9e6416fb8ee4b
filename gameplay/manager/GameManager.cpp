/*
 * Swaps the picture on the board. Starting a level or a gallery clears the board, then loads,
 * checks, instantiates and places the template and fires a started signal. Loading suspends the
 * coroutine, so afterwards a Ref to the manager and the loadGeneration_ counter tell whether it
 * still exists and whether a newer start has taken over. Inject must come first, since the start
 * methods use the services without null tests. Other methods pass questions to the screens and
 * build gallery thumbnails.
 */
#include "gameplay/manager/GameManager.h"

#include <stdexcept>

#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/common/EngineUtils.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/Strings.h"
#include "gameplay/level/PictureCheck.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenManager.h"

namespace gameplay {

using platform::Vector3;

// FocusFirstPartLater is not awaited and may still be pending; this cancels the token it waits on.
GameManager::~GameManager() { lifetime_.Cancel(); }

void GameManager::Inject(std::shared_ptr<foundation::IGameAssets> gameAssets,
                         std::shared_ptr<foundation::SignalBus> signalBus,
                         std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                         std::shared_ptr<screenflow::IScreenManager> screenManager,
                         gameplay::CameraManager* cameraManager,
                         std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint,
                         std::shared_ptr<foundation::SoundSetting> soundSetting,
                         std::shared_ptr<analytics::IInternetService> internetService,
                         std::shared_ptr<gameplay::ScreenHandler> screenHandler,
                         std::shared_ptr<UserLocalData> localData, std::shared_ptr<IGameplayScreens> screens) {
  GameAssets = std::move(gameAssets);
  SignalBus = std::move(signalBus);
  LevelDataController = std::move(levelDataController);
  IScreenManager = std::move(screenManager);
  CameraManager = platform::Ref<gameplay::CameraManager>(cameraManager);
  LevelBlueprint = std::move(levelBlueprint);
  InternetService = std::move(internetService);
  ScreenHandler = std::move(screenHandler);
  userLocalData = std::move(localData);
  Screens = std::move(screens);
  // Drops the subscriptions of an earlier Inject, so a repeated call does not leave two callbacks
  // setting the same volume.
  volumeSubscriptions_.clear();
  if (!soundSetting) return;
  // Subscribing hands over the current value first, so the volumes are set now and then follow.
  platform::Ref<GameManager> self(this);
  // The callbacks hold a Ref and test it, because the sound setting is shared and may outlive the
  // manager.
  volumeSubscriptions_.push_back(soundSetting->MusicValue.Subscribe([self](const float& v) {
    if (self && self->BgmAudioSource) self->BgmAudioSource->setVolume(v);
  }));
  volumeSubscriptions_.push_back(soundSetting->SoundValue.Subscribe([self](const float& v) {
    if (!self) return;
    if (self->DrawingAudioSource) self->DrawingAudioSource->setVolume(v);
    if (self->PaintingAudioSource) self->PaintingAudioSource->setVolume(v);
  }));
}

// A negative count is raised to 0, since the cast to std::size_t would turn it into a huge number.
int GameManager::RecordKeyFor(int level, int count) {
  return playerdata::LevelTableKey(level, static_cast<std::size_t>(count < 0 ? 0 : count));
}

platform::Task<void> GameManager::StartCurrentLevelAsync() {
  co_await StartLevelAsync(LevelDataController->CurrentLevel());
}

platform::Task<void> GameManager::StartLevelAsync(int level) {
  IsLoadingLevel = true;
  SignalBus->Fire(EnterVoidStateSignal{});
  // The old picture goes before the load begins, so the board is empty while the template is
  // awaited and stays empty if that fails.
  DisposeLevel();
  // If start 1 is still waiting when start 2 comes, it resumes with generation 1 against a counter
  // of 2 and gives up.
  const unsigned generation = ++loadGeneration_;
  platform::Ref<GameManager> self(this);
  std::string templateName;
  try {
    const int key = RecordKeyFor(level, static_cast<int>(LevelBlueprint->Count()));
    templateName = LevelBlueprint->GetDataById(key).TemplateName;
    auto handle = GameAssets->LoadAssetAsync<platform::ObjectTemplate>(templateName, true);
    std::shared_ptr<platform::ObjectTemplate> tpl = co_await handle;
    // self is tested first, because a destroyed manager has no counter to read. IsLoadingLevel is
    // left alone, as it now belongs to the start that took over.
    if (!self || self->loadGeneration_ != generation) co_return;
    // Checked before Instantiate, so content that breaks these rules throws while nothing has been
    // created from it.
    CheckLevelPicture(*tpl);
    auto* obj = platform::Object::Instantiate(*tpl);
    auto* picture = obj ? obj->GetComponent<Level>() : nullptr;
    if (!picture) {
      // DisposeLevel reaches only what CurrentLevel and CurrentGallery hold, and this object was
      // never stored there, so it is destroyed here.
      if (obj) platform::Object::Destroy(obj);
      throw std::runtime_error("the template '" + templateName + "' has no Level component");
    }
    CurrentLevel = platform::Ref<Level>(picture);
  } catch (const std::exception& e) {
    // A superseded load must not clear the flag of the newer one. The failure is logged and
    // rethrown either way.
    if (self && self->loadGeneration_ == generation) self->IsLoadingLevel = false;
    platform::Console::LogError("GameManager: level " + std::to_string(level) +
                                (templateName.empty() ? "" : " ('" + templateName + "')") +
                                " could not be started: " + e.what());
    throw;
  }
  SignalBus->Fire(ChangeStatusColorPickerSignal(true));
  auto* t = CurrentLevel->transform();
  Vector3 p = t->position();
  t->setPosition({p.x, p.y, p.z + 100});
  for (auto& part : CurrentLevel->LevelParts)
    if (part) part->ResetPercent();
  platform::Time::setTimeScale(1);
  SignalBus->Fire(playerdata::LevelStartedSignal(level));
  // Not awaited, so the start does not wait for the camera to move.
  FocusFirstPartLater(CurrentLevel).Forget();
  IsLoadingLevel = false;
}

// Takes the level by value: the caller does not wait, so a reference to something of its own could
// dangle after the delay.
platform::Task<void> GameManager::FocusFirstPartLater(platform::Ref<Level> level) {
  platform::CancellationToken token = lifetime_.Token();
  co_await platform::DelayFrame(2, token);
  // The level may have been replaced during the two frames, so it is tested again. A missing
  // camera, part or line means no focus, not an error.
  if (!level || !CameraManager || level->LevelParts.empty()) co_return;
  auto& first = level->LevelParts.front();
  if (!first || !first->DotLine) co_return;
  CameraManager->Focus({first->DotLine->MeshRenderer()}, 0.5f);
}

// Shares loadGeneration_ with the level starts, so a gallery supersedes a loading level and the
// other way round.
platform::Task<void> GameManager::StartGalleryAsync(int id) {
  SignalBus->Fire(EnterVoidStateSignal{});
  DisposeLevel();
  const unsigned generation = ++loadGeneration_;
  // A level still loading is superseded, so nothing is loading any more.
  IsLoadingLevel = false;
  platform::Ref<GameManager> self(this);
  const std::string address = Strings::ToGalleryAddress(id);
  try {
    auto handle = GameAssets->LoadAssetAsync<platform::ObjectTemplate>(address, true);
    std::shared_ptr<platform::ObjectTemplate> tpl = co_await handle;
    if (!self || self->loadGeneration_ != generation) co_return;
    CheckGalleryPicture(*tpl);
    auto* obj = platform::Object::Instantiate(*tpl);
    auto* picture = obj ? obj->GetComponent<Gallery>() : nullptr;
    if (!picture) {
      if (obj) platform::Object::Destroy(obj);
      throw std::runtime_error("the template has no Gallery component");
    }
    CurrentGallery = platform::Ref<Gallery>(picture);
    // Called inside the try, so an exception from Init is logged with the gallery's address, like
    // a failed load.
    picture->Init();
  } catch (const std::exception& e) {
    platform::Console::LogError("GameManager: gallery " + std::to_string(id) + " ('" + address +
                                "') could not be started: " + e.what());
    throw;
  }
  auto* t = CurrentGallery->transform();
  Vector3 p = t->position();
  t->setPosition({p.x, p.y, p.z + 100});
  SignalBus->Fire(GalleryStartedSignal{id});
}

void GameManager::DisposeLevel() {
  if (CurrentLevel) platform::Object::Destroy(CurrentLevel->gameObject());
  CurrentLevel.Reset();
  if (CurrentGallery) platform::Object::Destroy(CurrentGallery->gameObject());
  CurrentGallery.Reset();
  // Fired after both Refs are reset, so a listener finds CurrentLevel and CurrentGallery empty.
  SignalBus->Fire(playerdata::LevelEndedSignal{});
}

// The flag is set before the wait and cleared on both ways out, by result or by exception; left
// set, it would answer later questions with false. The result lives in the coroutine's frame, so
// it can be returned even if the manager was destroyed meanwhile.
platform::Task<bool> GameManager::AskForCompletePaintingAsync(platform::CancellationToken token) {
  if (askingNormal_) co_return false;
  askingNormal_ = true;
  platform::Ref<GameManager> self(this);
  bool result = false;
  try {
    auto asking = Screens->ShowAskForCompletePaintingAsync(token);
    result = co_await asking;
  } catch (...) {
    if (self) self->askingNormal_ = false;
    throw;
  }
  if (self) askingNormal_ = false;
  co_return result;
}

// Has a flag of its own, so a pending gallery question does not block the one for a level. Without
// a gallery on the board the id passed is 0.
platform::Task<bool> GameManager::AskForCompletePaintingGalleryAsync(int index, platform::CancellationToken token) {
  if (askingGallery_) co_return false;
  askingGallery_ = true;
  platform::Ref<GameManager> self(this);
  bool result = false;
  try {
    const int id = CurrentGallery ? CurrentGallery->Id() : 0;
    auto asking = Screens->ShowAskForCompleteGalleryAsync(id, token, index);
    result = co_await asking;
  } catch (...) {
    if (self) self->askingGallery_ = false;
    throw;
  }
  if (self) askingGallery_ = false;
  co_return result;
}

platform::Task<platform::Color> GameManager::WaitForColorAsync(std::vector<platform::Color> colors, int correctIndex,
                                                               platform::CancellationToken token) {
  platform::Console::Log("Enter Pick Color");
  auto picking = Screens->OpenColorPickerAsync(std::move(colors), correctIndex, token);
  co_return co_await picking;
}

namespace {

// Returns a handle even when the source is missing, so callers need no null test. The source is
// tested again when the action runs, as it may be gone by then.
std::shared_ptr<DisposableAction> PlayLoop(platform::Ref<platform::AudioSource> source) {
  if (source) source->Play();
  return std::make_shared<DisposableAction>([source] {
    if (source) source->Stop();
  });
}

}  // namespace

std::shared_ptr<DisposableAction> GameManager::UseDrawingHaptic() { return PlayLoop(DrawingAudioSource); }
std::shared_ptr<DisposableAction> GameManager::UsePaintingHaptic() { return PlayLoop(PaintingAudioSource); }

namespace {

platform::Task<void> ScaleThumbnailLater(platform::Ref<platform::RectTransform> parent,
                                         platform::Ref<platform::RectTransform> thumbnail) {
  co_await platform::NextFrame();
  if (!parent || !thumbnail) co_return;
  // Scales all axes by width alone: a parent of 200 and a thumbnail of 399.9 give 0.5. The 0.1
  // avoids a division by zero when the thumbnail has no width.
  const float s = parent->rect().width / (thumbnail->rect().width + 0.1f);
  thumbnail->transform()->setLocalScale({s, s, s});
}

}  // namespace

// Loads synchronously, so on return only the scale is outstanding; it follows a frame later. The
// parent is emptied before the load, so a thumbnail that cannot be loaded leaves it without the
// old one.
void GameManager::SpawnGalleryUI(int id, int step, platform::Transform* parent) {
  if (!parent) throw std::invalid_argument("SpawnGalleryUI: parent");
  EngineUtils::ClearChildren(*parent);
  const std::string address = Strings::ToGalleryImageAddress(id);
  auto tpl = GameAssets->ForceLoadAsset<platform::ObjectTemplate>(address);
  if (!tpl) throw std::runtime_error("SpawnGalleryUI: the thumbnail '" + address + "' could not be loaded");
  auto* obj = platform::Object::Instantiate(*tpl, parent);
  auto* view = obj ? obj->GetComponent<GalleryImageView>() : nullptr;
  if (!view) throw std::runtime_error("SpawnGalleryUI: '" + address + "' has no GalleryImageView");
  auto images = view->GetAllPaintingRegionsImage();
  auto* parentRect = parent->gameObject()->GetComponent<platform::RectTransform>();
  if (parentRect) platform::LayoutRebuilder::ForceRebuildLayoutImmediate(parentRect);
  // Set after the layout rebuild, so the thumbnail ends at the parent's origin, unrotated,
  // whatever the rebuild did.
  obj->transform()->setLocalPosition({0, 0, 0});
  obj->transform()->setLocalRotation(platform::Quaternion::identity());
  ScaleThumbnailLater(platform::Ref<platform::RectTransform>(parentRect),
                      platform::Ref<platform::RectTransform>(obj->GetComponent<platform::RectTransform>()))
      .Forget();
  for (std::size_t i = 0; i < images.size(); ++i) {
    platform::Color c = images[i]->color;
    // Step 2 shows images 0 and 1 and hides the rest through alpha, keeping their red, green and
    // blue. The signed comparison makes a negative step show none.
    c.a = static_cast<int>(i) < step ? 1.f : 0.f;
    images[i]->color = c;
  }
}

// Runs from Update; a missing service or missing screens count as nothing to report.
void GameManager::CheckInternetStatus() {
  if (!InternetService || InternetService->IsInternetAvailable() || !Screens) return;
  OpenNoInternet().Forget();
}

// A coroutine of its own, so the popup's task is held in its frame while Update goes on without
// waiting.
platform::Task<void> GameManager::OpenNoInternet() {
  auto opening = Screens->OpenNoInternetPopup();
  co_await opening;
}

void GameManager::Update() { CheckInternetStatus(); }

}  // namespace gameplay
