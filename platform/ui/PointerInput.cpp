#include "platform/ui/PointerInput.h"

#include "platform/core/FrameLoop.h"
#include "platform/core/ResetTable.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Collider2D.h"
#include "platform/ui/EventSystem.h"

namespace platform {

namespace {
struct State {
  bool installed = false;
  bool resetListener = false;
  PointerInput::Overlay overlay;
};
State& state() {
  static State s;
  return s;
}

void Hook() {
  InputEvents::Instance().pointer().Add([](const PointerEvent& e) { PointerInput::Dispatch(e); });
  FrameHooks::Instance().Add(FramePoint::EarlyUpdate, [] { WorldPointer::Instance().DeliverDrags(); });
  state().installed = true;
}
}  // namespace

void PointerInput::Install() {
  State& s = state();
  if (!s.resetListener) {
    s.resetListener = true;
    // Reset clears the input listeners and frame hooks; the route comes back with them.
    ResetTable::Instance().Join("pointer input", [] {
      WorldPointer::Instance().Clear();
      state().overlay = nullptr;
      Hook();
    });
  }
  if (!s.installed) Hook();
}

bool PointerInput::installed() { return state().installed; }

void PointerInput::SetOverlay(Overlay overlay) { state().overlay = std::move(overlay); }

void PointerInput::Dispatch(const PointerEvent& e) {
  if (state().overlay) {
    // A copy: the overlay may clear itself (a card closed by this very tap).
    Overlay overlay = state().overlay;
    overlay(e);
    if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) WorldPointer::Instance().Process(e);
    return;
  }
  bool uiTook = false;
  if (EventSystem* es = EventSystem::current()) uiTook = es->ProcessPointer(e);
  // A press the UI took never reaches the world; a release always does, so a held world press ends.
  if (uiTook && e.phase == PointerPhase::Down) return;
  WorldPointer::Instance().Process(e);
}

}  // namespace platform
