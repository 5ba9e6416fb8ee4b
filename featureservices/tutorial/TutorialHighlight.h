#pragma once
/// The tutorial's highlight: named interface objects lifted above a dimmed overlay, pointed at by pooled
/// hands, and a report when the player clicks the highlighted button (or the full-screen complete button).
///
/// Not the gameplay's region highlighter of the same class name (that one is `gameplay::highlight`).
///
/// A highlight path is names separated by "|": the first says where to look ("RootUICanvas", the simple
/// class name of a screen presenter, or anything else for the active screen), the others name the objects.
/// A highlighted element sits on the sorting layer "UI", which the project must define (layers come into
/// being with `platform::SortingLayer::NameToID`); without it `HighlightElement::Setup` throws.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featureservices/tutorial/ScaffaFTUE.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "screenflow/screens/ScreenManager.h"

namespace platform {
class Button;
class Canvas;
class ComponentRegistry;
class GraphicRaycaster;
class RecyclingScrollView;
class RectTransform;
class Transform;
class TypeRegistry;
}  // namespace platform

namespace featureservices::tutorial {

/// A marker on every object that may be highlighted; carries its own canvas only while highlighted.
class HighlightElement : public platform::Behaviour {
 public:
  static constexpr const char* CanvasSortingLayerName = "UI";

  platform::Ref<platform::Canvas> canvas;
  platform::Ref<platform::GraphicRaycaster> graphicRaycaster;
  /// Called every frame while the element is highlighted (the hand follows the object with it).
  std::function<void()> OnPositionChange;
  bool isActive = false;

  /// Adds a canvas that sorts on its own (order 1) and a raycaster, so the object draws and takes clicks
  /// above the overlay. Throws std::runtime_error when no sorting layer is named "UI".
  void Setup();
  /// Clears the active mark and the follower, and removes the raycaster and the canvas.
  void Despawn();
  /// Whether the engine has a sorting layer of exactly this name (asking does not create one).
  static bool DoesSortingLayerExist(const std::string& layerName);

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Update() override;
};

/// The pointing hand: a pivot that turns to the anchor's side and the picture inside it.
class HighlightHand : public platform::Behaviour {
 public:
  platform::Ref<platform::RectTransform> rotateHand;
  platform::Ref<platform::RectTransform> iconHand;

  static void Register(platform::ComponentRegistry& registry);
};

/// The overlay, its hand pool and the search for the objects of a highlight path. One scene object kept
/// across scene loads, reached through injection (`Construct`); it is the tutorial's `ITutorialHighlight`.
class HighlightController : public platform::Behaviour, public ITutorialHighlight {
 public:
  static constexpr const char* ROOT_UI_LOCATION = "RootUICanvas";
  /// Frames a search goes on before it gives up.
  static constexpr int kMaxAttempts = 100;
  /// Steps of 0.01 a list is scrolled at most to bring a highlighted cell into view.
  static constexpr int kMaxScrollSteps = 1000;

  // Template values.
  platform::Ref<platform::Button> btnCompleteStep;
  platform::ObjectTemplatePtr highlightHand;

  void Construct(std::shared_ptr<screenflow::IScreenManager> screenManager,
                 std::shared_ptr<foundation::SignalBus> signalBus);

  platform::Task<void> SetHighlight(const std::string& highlightPath, bool clickable,
                                    std::function<void()> onButtonDown) override;
  void TurnOffHighlight() override;
  void OnButtonClick() { TurnOffHighlight(); }

  void ConfigHand(TypeConfigHand type, platform::Vector2 handSize, float radius, const std::string& anchor,
                  platform::Vector3 rotation) override {
    ConfigHand(type, handSize, radius, anchor, rotation, {});
  }
  /// `param`: AppearOneByOneWithDelay takes the delay, MoveOneByOneWithDelay the delay and the move time
  /// (seconds); a mode given too few is logged and shows nothing.
  void ConfigHand(TypeConfigHand type, platform::Vector2 handSize, float radius, const std::string& anchor,
                  platform::Vector3 rotation, const std::vector<float>& param);
  HighlightHand* SpawnHand(platform::Vector2 handSize, float radius, const std::string& anchor,
                           platform::Vector3 rotation);
  void DespawnHand(HighlightHand* hand);

  /// Searches once per frame until something is found; after 100 attempts logs "Highlight object not found".
  platform::Task<void> GetHighlightObject(const std::string& highlightPath);
  void ClearHighlightObject();
  void HandleButtonClick(bool clickable, std::function<void()> onButtonDown);
  /// Scrolls `list` by steps of 0.01 towards its end until `target` lies fully inside `mask`; the steps taken.
  static int ConfigAdapter(platform::RecyclingScrollView& list, const platform::RectTransform& mask,
                           const platform::RectTransform& target);
  /// Both world rectangles' low edges in [min, max) of the container's and their high edges in [min, max].
  static bool IsRectTransformFullyInside(const platform::RectTransform& container,
                                         const platform::RectTransform& target);
  static platform::Rect GetWorldRect(const platform::RectTransform& rectTransform);

  /// The objects of the current highlight, in the order found.
  [[nodiscard]] std::vector<platform::Transform*> HighlightObjects() const;
  [[nodiscard]] const std::vector<platform::Ref<HighlightHand>>& ActiveHands() const { return activeHand; }
  [[nodiscard]] std::size_t PooledHands() const { return handPools.size(); }
  /// Attempts the last search made.
  [[nodiscard]] int LastSearchAttempts() const { return lastAttempts_; }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  /// Destroyed with its scene object (the tutorial may still hold it).
  bool IsGone() const;
  void OnStartLoadingNewScene();
  void OnFinishLoadingNewScene();
  void MoveToOriginParent();
  void MoveToCurrentRootUI(platform::Transform* root);
  /// The active elements of the path's first name and the names searched (the first may be appended).
  std::vector<HighlightElement*> Candidates(std::vector<std::string>& names) const;
  void BringIntoView();
  platform::Task<void> AppearOneByOne(std::vector<platform::Ref<platform::Transform>> objects,
                                      platform::Vector2 handSize, float radius, std::string anchor,
                                      platform::Vector3 rotation, int delayMs, platform::CancellationToken token);
  platform::Task<void> MoveOneByOne(std::vector<platform::Ref<platform::Transform>> objects,
                                    platform::Ref<HighlightHand> hand, int delayMs, float timeMove,
                                    platform::CancellationToken token);
  platform::CancellationToken HandToken();

  std::unique_ptr<platform::CompositeDisposable> disposables;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::vector<platform::Ref<platform::Transform>> highlightObjects;
  std::deque<platform::Ref<HighlightHand>> handPools;
  std::vector<platform::Ref<HighlightHand>> activeHand;
  foundation::SubscriptionToken startLoading_;
  foundation::SubscriptionToken finishLoading_;
  /// Cancelled when the highlight turns off, so a timed hand mode never touches hands handed back.
  std::unique_ptr<platform::CancellationTokenSource> hands_;
  int lastAttempts_ = 0;
};

void RegisterTutorialHighlightTypes(platform::TypeRegistry& registry);
void RegisterTutorialHighlightComponents(platform::ComponentRegistry& registry);

}  // namespace featureservices::tutorial
