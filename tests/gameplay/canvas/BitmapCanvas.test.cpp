/*
 * Checks how dabs of colour are validated, turned into pixel lists, spread outwards over frames
 * and finally dropped by the canvas. Some tests drive the request and the job directly to watch a
 * single step, while others go through the canvas, where points and floods are queued first and
 * take effect in Update. Complete is called before pixels are read while a dab may still be
 * painting. Spreading depends on the global frame time, so the fixture sets it to one frame of
 * 1/60 s for each test. White stands for unpainted paper and zero alpha for pixels outside the
 * picture.
 */
#include "gameplay/canvas/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/core/TimeStep.h"

namespace gameplay {
namespace {

using platform::Color32;
using platform::Texture2D;
using platform::Vector2;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kClear{0, 0, 0, 0};

class BitmapCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The time is global, so it is cleared before one frame is added. Spread distances below rely
    // on that single 1/60 s delta.
    platform::Time::Reset();
    platform::AdvanceFrameTime(1.f / 60.f);
  }
  void TearDown() override { platform::Time::Reset(); }
  platform::ConsoleCapture console;
};

TEST_F(BitmapCanvasTest, DabRadiusAboveSpreadRadiusIsRefused) {
  try {
    DrawRequest dab({0, 0}, 5, 4, 20, kRed);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "radius must be smaller than spreadRadius");
  }
  // Equal radii are the limit that is still accepted; the dab is then a plain disc with no ring to
  // spread.
  EXPECT_NO_THROW(DrawRequest({0, 0}, 4, 4, 20, kRed));
}

TEST_F(BitmapCanvasTest, NonFiniteDabIsRefused) {
  // NaN makes every comparison false, so a check of radius against spread radius would let it
  // through. The cases therefore put one bad value at a time into the position or a radius.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    platform::Vector2 position;
    float radius, spread;
  } const cases[] = {{{nan, 1}, 1, 2}, {{1, inf}, 1, 2}, {{1, 1}, nan, 2}, {{1, 1}, 1, nan}, {{-inf, 0}, 0, 0}};
  for (const Case& c : cases) {
    try {
      DrawRequest dab(c.position, c.radius, c.spread, 20, kRed);
      ADD_FAILURE() << "accepted " << c.position.x << "," << c.position.y << " r=" << c.radius;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "dab position, radii and speed must be finite numbers");
    }
  }
}

TEST_F(BitmapCanvasTest, PixelListsSkipFaintAndSameColouredPixels) {
  Texture2D tex(9, 9);
  // This is a view of the texture's own pixels, so writes through it change what the canvas data
  // sees.
  auto px = tex.GetPixelData();
  std::fill(px.begin(), px.end(), kWhite);
  // Pixels are addressed as y * width + x, so this is x = 5, y = 4, the right neighbour of the
  // centre.
  px[4 * 9 + 5] = {10, 10, 10, 127};  // alpha below 128
  px[4 * 9 + 3] = {255, 0, 0, 128};   // already the dab's colour (alpha ignored)
  BitmapCanvasData data(tex);
  DrawRequest dab({4, 4}, 1, 2, 20, kRed);
  dab.CalculateDrawRequest(data);
  EXPECT_TRUE(dab.isCalculated);
  // Inner disc radius 1: the centre and its four neighbours, less the two skipped.
  std::vector<int> inner{3 * 9 + 4, 4 * 9 + 4, 5 * 9 + 4};
  // The ids come in ascending order: 31, 40 and 49, a column through the centre. Both horizontal
  // neighbours are the skipped ones.
  EXPECT_EQ(dab.innerMapIds, inner);
  EXPECT_EQ(dab.outerMapIds.size(), 8u);  // d^2 of 2 and of 4: four pixels each
  // Made once: a second call does not list again.
  dab.CalculateDrawRequest(data);
  EXPECT_EQ(dab.innerMapIds, inner);
}

TEST_F(BitmapCanvasTest, DabAtTheCornerOnlyLooksAtTheFirstRowsAndColumns) {
  Texture2D tex(8, 8);
  auto px = tex.GetPixelData();
  std::fill(px.begin(), px.end(), kWhite);
  BitmapCanvasData data(tex);
  DrawRequest dab({0, 0}, 1.5f, 3, 20, kRed);
  dab.CalculateDrawRequest(data);
  for (int id : dab.innerMapIds) EXPECT_LE(id % 8 + id / 8, 3);
  // Three is the spread radius. A column left of the edge that was not cut off would wrap into the
  // row before: x = -1 would show up as column 7.
  for (int id : dab.outerMapIds) {
    EXPECT_LE(id % 8, 3);
    EXPECT_LE(id / 8, 3);
  }
  // The squared radius is 2.25, so (1,1) at distance squared 2 is inside and (2,0) at 4 is not.
  EXPECT_EQ(dab.innerMapIds.size(), 4u);  // (0,0) (1,0) (0,1) (1,1)
}

TEST_F(BitmapCanvasTest, EqualRadiiPaintTheDiscAndFinishInTheFirstStep) {
  BitmapCanvas canvas(16, 16);
  canvas.AddDrawPoint({8, 8}, 3, 3, kRed);
  canvas.Update();
  // Waits for the painting that Update started, so that the reads below see its result.
  canvas.Complete();
  EXPECT_EQ(canvas.Texture()->GetPixel(8, 8), kRed);
  // The edge of the disc belongs to it: distance 3 is painted and distance 4 is not.
  EXPECT_EQ(canvas.Texture()->GetPixel(11, 8), kRed);
  EXPECT_EQ(canvas.Texture()->GetPixel(12, 8), kWhite);
  canvas.Update();  // removes the finished dab
  EXPECT_EQ(canvas.ActiveDrawRequestCount(), 0);
}

TEST_F(BitmapCanvasTest, RingSpreadsAThirdOfAPixelPerStepAndFinishesInTheFifteenthStep) {
  Texture2D tex(32, 32);
  auto px = tex.GetPixelData();
  std::fill(px.begin(), px.end(), kWhite);
  BitmapCanvasData data(tex);
  DrawRequest dab({16, 16}, 5, 10, BitmapCanvas::kSpreadSpeed, kRed);
  // The list holds plain pointers to a local dab. That works because each job is completed before
  // the loop goes on.
  auto list = std::make_shared<const std::vector<DrawRequest*>>(std::vector<DrawRequest*>{&dab});
  int finishedAt = 0;
  for (int step = 1; step <= 20 && !finishedAt; ++step) {
    DrawOnCanvasJob::Schedule(data, list, 64).Complete();
    if (dab.isFinished) {
      finishedAt = step;
      break;
    }
    // At 20 pixels per second a 1/60 s frame covers a third of a pixel, so three steps bring the
    // remaining 5 down to 4.
    EXPECT_NEAR(dab.remainingRadius, 5.f - static_cast<float>(step) / 3.f, 1e-4f);
    if (step == 3) {
      EXPECT_EQ(tex.GetPixel(22, 16), kRed);  // the ring reaches 10 - (5 - 1) = 6
      EXPECT_EQ(tex.GetPixel(23, 16), kWhite);
      EXPECT_EQ(tex.GetPixel(21, 16), kRed);  // inside the inner disc's reach
    }
  }
  // Fifteen steps of a third use up the 5 pixels between inner and spread radius.
  EXPECT_EQ(finishedAt, 15);
}

TEST_F(BitmapCanvasTest, CanvasRemovesAFinishedDabAtTheNextUpdate) {
  BitmapCanvas canvas(32, 32);
  canvas.AddDrawPoint({16, 16}, 5, 10, kRed);
  int updates = 0;
  // The cap of 40 turns a dab that never finishes into a failed count instead of an endless loop.
  while (canvas.ActiveDrawRequestCount() > 0 && updates < 40) {
    canvas.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 16);  // 15 painting steps, then the update that drops it
  // The finishing step paints nothing: the ring's last reach was 10 - 1/3 pixels.
  EXPECT_EQ(canvas.Texture()->GetPixel(25, 16), kRed);
  // Ten pixels from the centre lies beyond the last reach of 9.67, while the pixel at nine is
  // within it.
  EXPECT_EQ(canvas.Texture()->GetPixel(26, 16), kWhite);
}

TEST_F(BitmapCanvasTest, TransparentPixelsAreNeverPainted) {
  auto source = Texture2D::Create(8, 8);
  auto px = source->GetPixelData();
  std::fill(px.begin(), px.end(), kWhite);
  px[4 * 8 + 4] = kClear;
  BitmapCanvas canvas(source);
  // The dab is centred on the transparent pixel, so neither its position nor its colour can be
  // what spares it.
  canvas.AddDrawPoint({4, 4}, 3, 3, kRed);
  canvas.Update();
  canvas.Complete();
  EXPECT_EQ(canvas.Texture()->GetPixel(4, 4), kClear);
  EXPECT_EQ(canvas.Texture()->GetPixel(5, 4), kRed);
}

TEST_F(BitmapCanvasTest, ForeignTextureIsCopiedAndLeftUnchanged) {
  auto source = Texture2D::Create(4, 4);
  source->name = "picture";
  auto px = source->GetPixelData();
  std::fill(px.begin(), px.end(), kWhite);
  // A copy of the pixels, taken before the canvas exists, to prove later that the source was not
  // touched.
  auto before = source->GetPixels32();
  BitmapCanvas canvas(source);
  EXPECT_NE(canvas.Texture(), source);
  EXPECT_EQ(canvas.Texture()->name, std::to_string(canvas.IdentityNumber()));
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Log, "BitmapCanvas: 4x4"), 1);
  canvas.Fill(kRed, true);
  canvas.Update();
  EXPECT_EQ(canvas.Texture()->GetPixel(0, 0), kRed);
  EXPECT_EQ(source->GetPixels32(), before);
  // Another canvas's texture is foreign too.
  BitmapCanvas other;
  other.Init(canvas.Texture());
  EXPECT_NE(other.Texture(), canvas.Texture());
}

TEST_F(BitmapCanvasTest, MissingTextureIsRefusedNamingIt) {
  BitmapCanvas canvas;
  try {
    // The typed null pointer picks the texture overload of Init.
    canvas.Init(std::shared_ptr<Texture2D>{});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("texture"), std::string::npos);
  }
  // A refused Init must leave the canvas uninitialised, not half set up.
  EXPECT_FALSE(canvas.IsInit());
}

TEST_F(BitmapCanvasTest, FloodWithAndWithoutFullFill) {
  for (bool full : {false, true}) {
    auto source = Texture2D::Create(2, 1);
    source->SetPixel(0, 0, kWhite);  // (1, 0) stays transparent
    BitmapCanvas canvas(source);
    canvas.AddDrawPoint({0, 0}, 1, 4, kRed);
    // Two floods before one Update: the later one wins with its own flag, so blue must not appear
    // on either pixel.
    canvas.Fill({0, 0, 255, 255}, false);
    canvas.Fill({0, 255, 0, 255}, full);  // replaces the earlier flood
    canvas.Update();
    EXPECT_EQ(canvas.ActiveDrawRequestCount(), 0) << "a flood drops the dabs";
    EXPECT_EQ(canvas.Texture()->GetPixel(0, 0), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(canvas.Texture()->GetPixel(1, 0), full ? (Color32{0, 255, 0, 255}) : kClear);
  }
}

TEST_F(BitmapCanvasTest, FillRateAndAverageColourCountPaintedPixelsOnly) {
  auto source = Texture2D::Create(4, 1);
  auto px = source->GetPixelData();
  px[0] = kWhite;
  px[1] = kRed;
  px[2] = {0, 0, 255, 255};
  px[3] = kClear;
  BitmapCanvas canvas(source);
  // The transparent pixel is left out and white counts as unpainted, which leaves two painted out
  // of three. Their average, red and blue, is half of each.
  EXPECT_FLOAT_EQ(canvas.FillRate(), 2.f / 3.f);
  auto avg = canvas.AverageColor();
  EXPECT_FLOAT_EQ(avg.r, 0.5f);
  EXPECT_FLOAT_EQ(avg.b, 0.5f);
  EXPECT_FLOAT_EQ(avg.a, 1.f);
  BitmapCanvas blank(3, 3);
  EXPECT_FLOAT_EQ(blank.FillRate(), 0.f);
  // With no painted pixel there is nothing to average, so the answer is the clear colour and not a
  // division by zero.
  EXPECT_EQ(blank.AverageColor(), platform::Color::clear());
  BitmapCanvas none;
  EXPECT_FLOAT_EQ(none.FillRate(), 0.f);
}

TEST_F(BitmapCanvasTest, InitTwiceAndDispose) {
  BitmapCanvas canvas(4, 4);
  auto first = canvas.Texture();
  // Init on a live canvas is ignored: the texture and its 4x4 size stay.
  canvas.Init(8, 8);
  EXPECT_EQ(canvas.Texture(), first);
  EXPECT_EQ(first->GetPixel(3, 3), kWhite);
  canvas.AddDrawPoint({1, 1}, 1, 3, kRed);
  canvas.Update();
  // Dispose follows Update with no Complete between them, so it has to cope with painting that was
  // just started.
  canvas.Dispose();
  EXPECT_FALSE(canvas.IsInit());
  EXPECT_EQ(canvas.Texture(), nullptr);
  canvas.Update();  // nothing to do, nothing to touch
  // After Dispose the canvas accepts Init again, this time with the new size.
  canvas.Init(2, 2);
  EXPECT_EQ(canvas.Texture()->width(), 2);
}

}  // namespace
}  // namespace gameplay
