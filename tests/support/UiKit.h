#pragma once
/// Small scene and frame helpers the screen tests share: a child filling its parent, and a task run to its
/// end on the frame loop. Platform only.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/async/Task.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace testsupport {

/// A child of `parent` stretched over all of it.
inline platform::Transform* StretchedChild(const std::string& name, platform::Transform* parent) {
  platform::GameObject* go = platform::GameObject::Create(name, parent);
  auto* rt = go->AddComponent<platform::RectTransform>();
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({1, 1});
  rt->setSizeDelta({0, 0});
  return go->transform();
}

/// Steps frames of `dt` until the task completes (at most `limit`), expects it done and returns its result.
template <class T>
T AwaitTask(const platform::Task<T>& task, int limit, float dt) {
  for (int i = 0; i < limit && !task.IsCompleted(); ++i) platform::Engine::Step(dt);
  EXPECT_TRUE(task.IsCompleted());
  if constexpr (!std::is_void_v<T>)
    return task.Result();
  else
    task.Result();
}

}  // namespace testsupport
