/*
 * Checks the country flag lookup, its weighted random draw and its image sizing, and then a
 * collider that copies the size of its rectangle. Flags are found by the name of their sprite, so
 * the tests build sprites named after country codes and load them by activating the component. The
 * collider test runs frames, because sizing happens in the component's own update steps.
 */
#include <gtest/gtest.h>

#include <set>

#include "featureservices/collider/ScaffaAutoSizeCollider.h"
#include "featureservices/flags/CountryFlags.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Collider2D.h"
#include "platform/graphics/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/featureservices/support/ServicesWorld.h"

namespace featureservices::testkit {
namespace {

// The name serves as the lookup key, and the 4 by 3 size gives the aspect ratio that the image
// test relies on.
std::shared_ptr<platform::Sprite> Flag(const std::string& code) {
  auto s = platform::Sprite::Create(platform::Texture2D::Create(4, 3), platform::Rect{0, 0, 4, 3}, {0.5f, 0.5f});
  s->name = code;
  return s;
}

class FlagsTest : public ServicesFixture {
 protected:
  CountryFlags* Make(const std::vector<std::string>& codes) {
    auto* go = platform::GameObject::Create("CountryFlags");
    // Activation loads the lookup from the list, so the object stays inactive until the sprites
    // are in it.
    go->SetActive(false);
    auto* flags = go->AddComponent<CountryFlags>();
    for (const auto& c : codes) flags->listFlagSpite.push_back(Flag(c));
    go->SetActive(true);
    return flags;
  }
};

TEST_F(FlagsTest, LooksUpByExactCodeAndFallsBackToTheDefault) {
  auto* flags = Make({"us", "vn", "jp", "fr"});
  EXPECT_EQ(flags->listCountryCode(), (std::vector<std::string>{"us", "vn", "jp", "fr"}));
  EXPECT_EQ(flags->GetFlag("vn")->name, "vn");
  // Lookup is case-sensitive: US does not match us and falls back to the default, as do an empty
  // and an unknown code.
  EXPECT_EQ(flags->GetFlag("US"), flags->spFlagDefault());
  EXPECT_EQ(flags->GetFlag(""), flags->spFlagDefault());
  EXPECT_EQ(flags->GetFlag("zz")->name, "us");
}

TEST_F(FlagsTest, MostRandomFlagsComeFromThePreferredList) {
  auto* flags = Make({"us", "kr", "vn", "jp", "fr", "de", "gb", "it", "nl", "se", "no", "fi", "dk", "ie"});
  // A fixed seed makes the share of preferred codes repeatable.
  flags->Seed(2024);
  const auto& prefer = CountryFlags::ListPreferCountry();
  const std::set<std::string> preferred(prefer.begin(), prefer.end());
  int hits = 0;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    std::string code;
    auto picture = flags->GetRandomFlag(code);
    if (preferred.contains(code)) ++hits;
    // A preferred code without a picture still hands out the code, with the default flag.
    if (code == "th") {
      EXPECT_EQ(picture, flags->spFlagDefault());
    }
  }
  // At least 17000 of the 20000 draws must be preferred codes.
  EXPECT_GE(hits, draws * 85 / 100);
}

TEST_F(FlagsTest, LoadingRefusesDuplicatesAndAMissingDefault) {
  // Created without a game object, so loading is called by hand and its exceptions reach the test.
  CountryFlags flags;
  flags.listFlagSpite = {Flag("us"), Flag("us")};
  EXPECT_THROW(flags.InitialResources(), std::invalid_argument);
  // Without a us sprite there is no default flag, and loading fails.
  flags.listFlagSpite = {Flag("vn")};
  EXPECT_THROW(flags.InitialResources(), std::out_of_range);
  EXPECT_TRUE(flags.listCountryCode().empty());
  // The failed load left no codes, so there is nothing to draw from.
  EXPECT_THROW((void)flags.RandomCountryCode(), std::logic_error);
}

TEST_F(FlagsTest, AFlagImage200WideBecomes150High) {
  auto* go = platform::GameObject::Create("Flag");
  auto* image = go->AddComponent<platform::Image>();
  // The height of 40 is overwritten: the width stays at 200 and the 4 to 3 sprite gives 200 * 3 /
  // 4 = 150.
  image->rectTransform()->setSizeDelta({200, 40});
  CountryFlags::ApplyFlagToImage(image, Flag("vn"));
  EXPECT_EQ(image->sprite->name, "vn");
  EXPECT_FLOAT_EQ(image->rectTransform()->rect().width, 200.f);
  EXPECT_FLOAT_EQ(image->rectTransform()->rect().height, 150.f);
}

class ColliderTest : public ServicesFixture {};

TEST_F(ColliderTest, EqualsItsRectAtStartAndFollowsOnlyWhenAsked) {
  for (bool follow : {false, true}) {
    auto* go = platform::GameObject::Create("Box");
    auto* rect = go->AddComponent<platform::RectTransform>();
    rect->setSizeDelta({300, 120});
    auto* box = go->AddComponent<platform::BoxCollider2D>();
    // Only the size is copied from the rectangle, so this offset must survive.
    box->offset = {5, 6};
    auto* sizer = go->AddComponent<ScaffaAutoSizeBox2DColliderWithRectTransform>();
    sizer->autoSizeOnUpdate = follow;
    Frames(1);
    EXPECT_FLOAT_EQ(box->size.x, 300.f);
    EXPECT_FLOAT_EQ(box->size.y, 120.f);
    // Resized after the first frame: the box follows to 80 when the flag is set and otherwise
    // keeps the 300 taken at the start.
    rect->setSizeDelta({80, 40});
    Frames(1);
    EXPECT_FLOAT_EQ(box->size.x, follow ? 80.f : 300.f);
    EXPECT_FLOAT_EQ(box->offset.x, 5.f);
  }
}

}  // namespace
}  // namespace featureservices::testkit
