/*
 * Checks that a label hides the rich text tags it knows and shows everything else as written.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class TextTest : public ::testsupport::EngineFixture {};

TEST_F(TextTest, RichTextTagsAreNotDrawn) {
  auto* text = GameObject::Create("Label")->AddComponent<Text>();
  struct Case {
    const char* written;
    const char* drawn;
  };
  // Spaces before the closing bracket still make a tag, while an unknown name or a tag that is
  // never closed stays in the text.
  const Case cases[] = {
      {"you are better than <color=#2DF2FF><size=120%>51.02%</size ></color > of people",
       "you are better than 51.02% of people"},
      {"<b>Bold</b> and <i>it</i>", "Bold and it"},
      {"3 < 4 and <unknown> stays", "3 < 4 and <unknown> stays"},
      {"an open <color=red", "an open <color=red"},
  };
  for (const Case& c : cases) {
    text->text = c.written;
    EXPECT_EQ(text->VisibleText(), c.drawn);
  }
  // With rich text off, even a well-formed known tag is part of the visible text.
  text->supportRichText = false;
  text->text = "<b>as written</b>";
  EXPECT_EQ(text->VisibleText(), "<b>as written</b>");
}

}  // namespace
}  // namespace platform
