#pragma once
/// A simulated world leaderboard: the player's rank comes from the current level alone, rows of made-up
/// players around the old and new rank are generated on the spot, and the player's row travels from the old
/// rank to the new one while a rank-up counter and the better-than percentage run. Nothing is fetched.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/lists/ListAdapters.h"
#include "screenflow/screens/BaseView.h"

namespace featureservices {
class CountryFlags;
class ScaffaSoundServices;
}  // namespace featureservices
namespace platform {
class ComponentRegistry;
class GameObject;
class Sprite;
class TypeRegistry;
}  // namespace platform
namespace playerdata {
class ScaffaLevelDataController;
}

namespace featurescreens {

class ScaffaLeaderboardItemPresenter;

struct ScaffaLeaderboardItemModel {
  ScaffaLeaderboardItemModel() = default;
  ScaffaLeaderboardItemModel(int rank, std::shared_ptr<platform::Sprite> countryFlag, std::string name, bool isYou)
      : Rank(rank), CountryFlag(std::move(countryFlag)), Name(std::move(name)), IsYou(isYou) {}
  int Rank = 0;
  std::shared_ptr<platform::Sprite> CountryFlag;
  std::string Name;
  bool IsYou = false;
};

class ScaffaLeaderboardItemView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::Text> RankText, NameText;
  platform::Ref<platform::Image> FlagImage, BackGround;
  platform::Ref<platform::Text> RankUpText;
  platform::Ref<platform::GameObject> RankUpObject;
  std::string OtherSpriteBg, YourSpriteBg;  // sprite addresses

  void SetRank(int rank);
  void SetRankUp(int n);
  void ShowRankUP();
};

class ScaffaLeaderboardItemPresenter
    : public screenflow::BaseUIItemPresenter<ScaffaLeaderboardItemView, ScaffaLeaderboardItemModel> {
 public:
  using BaseUIItemPresenter::BaseUIItemPresenter;
  void BindData(const ScaffaLeaderboardItemModel& model) override;
};

class ScaffaLeaderboardAdapter
    : public screenflow::BasicListAdapter<ScaffaLeaderboardItemModel, ScaffaLeaderboardItemView,
                                          ScaffaLeaderboardItemPresenter> {};

class ScaffaLeaderboardPopupView : public screenflow::BaseView {
 public:
  platform::Ref<ScaffaLeaderboardAdapter> Adapter;
  platform::Ref<platform::Button> CloseButton;
  platform::Ref<platform::Transform> YourRankerParentTransform;
  platform::Ref<featureservices::CountryFlags> CountryFlags;
  platform::Ref<platform::Text> BetterThanText;
  int MaxLevel = 200;
  int LowestRank = 68365;
  int HighestRank = 156;
  [[nodiscard]] int RankRange() const { return LowestRank - HighestRank; }
};

class ScaffaLeaderBoardPopupPresenter : public ScaffaBasePopupPresenter<ScaffaLeaderboardPopupView> {
 public:
  static constexpr int kMargin = 4;
  static constexpr float kScrollTime = 3.f;
  static constexpr float kScaleTime = 1.f;
  static constexpr const char* kSound = "sfx_leaderboard";

  ScaffaLeaderBoardPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                  std::shared_ptr<foundation::ILogService> logger,
                                  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                                  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices);
  ~ScaffaLeaderBoardPopupPresenter() override;

  /// Starts the animation and completes at once.
  platform::Task<void> BindData() override;
  void Dispose() override;

  /// Not clamped: past `MaxLevel` the rank goes below `HighestRank`.
  [[nodiscard]] int GetRankWithLevel(int level) const;
  [[nodiscard]] std::string GetBetterThanText(int rank) const;
  /// Made-up player names of a kind (1 to 7); the quests layer's generator is set here by the game.
  using NameGenerator = std::function<std::string(int kind, std::mt19937_64& random)>;
  static NameGenerator& Names();

  [[nodiscard]] platform::GameObject* YourClone() const { return yourClone.get(); }
  [[nodiscard]] bool IsAnimating() const { return animating_; }

 protected:
  void OnViewReady() override;
  platform::Task<void> PlayAnimation();

  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices;
  platform::Ref<platform::GameObject> yourClone;
  std::shared_ptr<platform::CancellationTokenSource> animationCancelTokenSource;
  std::vector<platform::TweenPtr> animationTweenList;

 private:
  std::mt19937_64 random_{std::random_device{}()};
  bool animating_ = false;
};

void RegisterLeaderboardTypes(platform::TypeRegistry& r);
void RegisterLeaderboardComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
