/*
 * Loads, unloads and shuts down scenes and checks the order in which their objects come and go.
 * The fixture registers one scene from JSON and one from a factory, and adds listeners that write
 * scene events into the same journal that Probe components write to, so a single list shows how
 * the two interleave. TakeJournal returns that list and empties it; tests call it just before the
 * step they examine to drop the lines of their own setup.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"
#include "platform/engine/FieldTraits.h"

using namespace platform;
using enginetest::EngineTest;
using enginetest::Probe;
using Lines = std::vector<std::string>;

namespace {

class SceneManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ComponentRegistry::Instance().Register<Probe>("Probe").Field("label", &Probe::label);
    SceneManager::RegisterSceneTemplate("0.LoadingScene", ObjectTemplate::Parse(R"({"name": "0.LoadingScene",
        "children": [{"name": "Loader", "components": [{"type": "Probe"}]}, {"name": "Camera"}]})"));
    // The factory does not use the Scene it is given: objects it creates land in the scene being
    // loaded, even though the old scene is still active when an asynchronous load is requested.
    SceneManager::RegisterSceneTemplate("1.MainScene", [](Scene) {
      GameObject* g = GameObject::Create("Main");
      g->AddComponent<Probe>()->label = "set by the factory";
    });
    SceneManager::sceneLoaded().Add(
        [](Scene s, LoadSceneMode) { enginetest::Journal().push_back("loaded " + s.name()); });
    SceneManager::sceneUnloaded().Add([](Scene s) { enginetest::Journal().push_back("unloaded " + s.name()); });
  }
};

TEST_F(SceneManagerTest, LoadedWithoutActivationThenActivated) {
  SceneManager::LoadScene("0.LoadingScene");
  TakeJournal();
  auto op = SceneManager::LoadSceneAsync("1.MainScene");
  // Has to come before the first step, or the load would be free to activate during it.
  op->setAllowSceneActivation(false);
  EXPECT_FALSE(op->isDone());
  Engine::StepFrames(3, 0.01f);
  // Progress waits at 0.9 for as long as activation is held back, and only activation takes it to
  // 1.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(GameObject::Find("Main"), nullptr) << "nothing of the scene exists before activation";
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "0.LoadingScene");
  auto j = TakeJournal();
  // The old scene keeps running while the new one waits: three steps, three updates.
  EXPECT_EQ(Count(j, "Update Loader"), 3);

  int completions = 0;
  op->completed().Add([&](AsyncOperation& o) {
    ++completions;
    EXPECT_TRUE(o.isDone());
  });
  op->setAllowSceneActivation(true);
  Engine::Step(0.01f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(op->scene().name(), "1.MainScene");
  EXPECT_EQ(SceneManager::GetActiveScene(), op->scene());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  GameObject* main = GameObject::Find("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->scene(), op->scene());
  j = TakeJournal();
  // Old scene's objects go first, the new scene wakes up, then the load is announced.
  EXPECT_EQ(Only(j, "OnDestroy Loader").size(), 1u);
  // Gives the index of the first line equal to s, or j.size() if there is none.
  auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  EXPECT_LT(at("unloaded 0.LoadingScene"), at("Awake Main"));
  EXPECT_LT(at("Awake Main"), at("loaded 1.MainScene"));
  EXPECT_EQ(Count(j, "Start Main"), 1) << "started in the activation frame";
}

// Compares the two ways to unload: UnloadScene destroys the objects before it returns, while
// UnloadSceneAsync leaves them alive until the next step.
TEST_F(SceneManagerTest, UnloadedScenesObjectsAreDestroyed) {
  Scene loading = SceneManager::LoadScene("0.LoadingScene");
  Scene main = SceneManager::LoadScene("1.MainScene", LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene(), loading) << "an additive load does not take over";
  // Refs are used here because they turn false when the object is destroyed, whereas a raw pointer
  // would dangle.
  Ref<GameObject> loader(GameObject::Find("Loader"));
  Ref<GameObject> mainObj(GameObject::Find("Main"));
  ASSERT_TRUE(loader);
  TakeJournal();

  EXPECT_TRUE(SceneManager::UnloadScene(loading));
  EXPECT_FALSE(loader);
  EXPECT_TRUE(mainObj);
  EXPECT_FALSE(loading.IsValid());
  EXPECT_EQ(SceneManager::GetActiveScene(), main);
  // The whole journal is compared, so this also shows that nothing of the main scene was touched.
  // "Camera" has no Probe and leaves no line.
  EXPECT_EQ(TakeJournal(), (Lines{"OnDisable Loader", "OnDestroy Loader", "unloaded 0.LoadingScene"}));
  EXPECT_FALSE(SceneManager::UnloadScene(loading)) << "already gone";

  auto op = SceneManager::UnloadSceneAsync(main);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(mainObj);
  Engine::Step(0.01f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(mainObj);
}

TEST_F(SceneManagerTest, KeptObjectSurvivesASingleLoad) {
  SceneManager::LoadScene("0.LoadingScene");
  GameObject* kept = GameObject::Create("objectPoolContainer");
  kept->AddComponent<Probe>();
  GameObject::Create("Child", kept->transform());
  Object::DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);
  Ref<GameObject> loader(GameObject::Find("Loader"));
  TakeJournal();

  SceneManager::LoadScene("1.MainScene");
  EXPECT_TRUE(keptRef);
  EXPECT_TRUE(keptRef->transform()->Find("Child"));
  EXPECT_FALSE(loader);
  EXPECT_EQ(keptRef->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(SceneManager::sceneCount(), 1) << "the kept objects' scene is not counted";
  // The kept object moves to its own scene without being switched off and on, so no OnDisable is
  // logged.
  EXPECT_EQ(Count(TakeJournal(), "OnDisable objectPoolContainer"), 0);
  EXPECT_EQ(GameObject::Find("objectPoolContainer"), kept);
  // The two are the kept object's Probe and Main's; the Loader's went with its scene.
  EXPECT_EQ(Object::FindObjectsOfType<Probe>().size(), 2u);

  ConsoleCapture capture;
  // Main is a root object, so its parent is null.
  Object::DontDestroyOnLoad(GameObject::Find("Main")->transform()->parent());  // null: nothing
  GameObject* child = GameObject::Create("Sub", GameObject::Find("Main")->transform());
  // Only a root can be kept; for a child the call logs a warning.
  Object::DontDestroyOnLoad(child);
  EXPECT_EQ(capture.Count(ConsoleLevel::Warning, "root"), 1);
  SceneManager::LoadScene("0.LoadingScene");
  EXPECT_TRUE(keptRef);
}

TEST_F(SceneManagerTest, FactoryRunsBeforeAwakeAndUnknownNamesThrow) {
  SceneManager::LoadScene("1.MainScene");
  auto* p = GameObject::Find("Main")->GetComponent<Probe>();
  EXPECT_EQ(p->label, "set by the factory");
  EXPECT_THROW(SceneManager::LoadScene("9.Nowhere"), std::invalid_argument);
  // The asynchronous call also throws at once and does not wait for a later frame to report the
  // name.
  EXPECT_THROW(SceneManager::LoadSceneAsync("9.Nowhere"), std::invalid_argument);
  // The failed loads, though in single mode, have left the current scene loaded.
  EXPECT_TRUE(SceneManager::GetSceneByName("1.MainScene").isLoaded());
}

TEST_F(SceneManagerTest, NewObjectsGoToTheActiveScene) {
  Scene a = SceneManager::LoadScene("0.LoadingScene");
  // Creating a scene does not make it active, so "InA" still goes to a; only SetActiveScene
  // redirects new objects.
  Scene b = SceneManager::CreateScene("Extra");
  EXPECT_EQ(GameObject::Create("InA")->scene(), a);
  EXPECT_TRUE(SceneManager::SetActiveScene(b));
  EXPECT_EQ(GameObject::Create("InB")->scene(), b);
  auto roots = a.GetRootGameObjects();
  // The children of the scene template become the roots themselves, with no object for the
  // template's own root: Loader, Camera, and then InA.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "Loader");
  EXPECT_EQ(roots[2]->name(), "InA");
}

}  // namespace

namespace {

// The kept object is created first and still goes last, so the order follows the scenes and not
// the age of the objects: Main from the scene loaded last, then Loader, then Kept.
TEST_F(SceneManagerTest, ShutdownDestroysTheNewestSceneFirstAndTheKeptObjectsLast) {
  GameObject* kept = GameObject::Create("Kept");
  kept->AddComponent<Probe>();
  Object::DontDestroyOnLoad(kept);
  SceneManager::LoadScene("0.LoadingScene");
  SceneManager::LoadScene("1.MainScene", LoadSceneMode::Additive);
  TakeJournal();

  Engine::Shutdown();

  auto j = Only(TakeJournal(), "OnDestroy");
  EXPECT_EQ(j, (Lines{"OnDestroy Main", "OnDestroy Loader", "OnDestroy Kept"}))
      << "a scene's objects may still call on the kept ones while they go";
}

}  // namespace
