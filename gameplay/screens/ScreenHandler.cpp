/*
 * Listens for closing screens and, after a level-complete screen at certain levels, has the game's
 * screens open the special-level offer. Initialize subscribes, the handler decides and the
 * destructor unsubscribes, with subscribed_ keeping the two ends matched.
 */
#include "gameplay/screens/ScreenHandler.h"

#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace gameplay {

SpecialLevelService::SpecialLevelService(std::shared_ptr<foundation::SignalBus> signalBus,
                                         std::shared_ptr<screenflow::IScreenManager> screenManager,
                                         std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                                         std::shared_ptr<IGameplayScreens> screens)
    : signalBus_(std::move(signalBus)),
      screenManager_(std::move(screenManager)),
      levelDataController_(std::move(levelDataController)),
      screens_(std::move(screens)) {}

SpecialLevelService::~SpecialLevelService() {
  // The subscription is made with a raw pointer to this object, so it has to end before the object
  // does.
  if (subscribed_) signalBus_->Unsubscribe<screenflow::ScreenCloseSignal>(this, &SpecialLevelService::OnLevelSpecial);
}

void SpecialLevelService::Initialize() {
  if (subscribed_) return;
  signalBus_->Subscribe<screenflow::ScreenCloseSignal>(this, &SpecialLevelService::OnLevelSpecial);
  subscribed_ = true;
}

void SpecialLevelService::OnLevelSpecial(const screenflow::ScreenCloseSignal& signal) {
  if (!signal.ScreenPresenter || !screens_->IsLevelCompleteScreen(*signal.ScreenPresenter)) return;
  const int level = levelDataController_->CurrentLevel();
  // Levels 1, 3, 5 and 7 pass; 2 fails the remainder test and 9 the upper limit.
  if (level % 2 == 1 && level <= 7) screens_->OpenSpecialLevelPopup();
}

}  // namespace gameplay
