/*
 * Paints queued dabs and fills into a texture's pixel buffer, with the dabs drawn by a background
 * job. Update waits for the previous job, drops finished dabs, applies a pending fill, and then
 * schedules the remaining dabs. The buffer is shared with that job, so Update, Dispose and the
 * pixel statistics call Complete before they touch it.
 */
#include "gameplay/canvas/BitmapCanvas.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/core/Console.h"

namespace gameplay {

using platform::Color32;
using platform::Texture2D;

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr int kDabsPerBatch = 64;

std::int64_t NextIdentity() {
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1);
}

// Fully transparent and opaque white pixels count as unpainted; white with alpha 254 counts as
// painted.
bool IsPainted(Color32 p) { return p.a != 0 && !(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255); }

}  // namespace

BitmapCanvas::BitmapCanvas() : id_(NextIdentity()) {}
BitmapCanvas::BitmapCanvas(int width, int height) : BitmapCanvas() { Init(width, height); }
BitmapCanvas::BitmapCanvas(std::shared_ptr<Texture2D> texture) : BitmapCanvas() { Init(std::move(texture)); }
BitmapCanvas::~BitmapCanvas() { Dispose(); }

void BitmapCanvas::Init(int width, int height) {
  if (isInit_) return;
  auto texture = Texture2D::Create(width, height);
  // The name has to match the identity before the other Init runs, or that overload would take the
  // texture for a foreign one and copy it.
  texture->name = std::to_string(id_);
  Init(texture);
  std::fill(bitmapCanvasData_.colors.begin(), bitmapCanvasData_.colors.end(), kWhite);
  texture_->Apply();
  isInit_ = true;
}

void BitmapCanvas::Init(std::shared_ptr<Texture2D> texture) {
  if (isInit_) return;
  if (!texture) throw std::invalid_argument("Value cannot be null. (Parameter 'texture')");
  if (texture->name != std::to_string(id_)) {
    // Never paint into a texture someone else made: work on a copy of our own.
    auto own = Texture2D::Create(texture->width(), texture->height(), texture->format(), texture->mipChain());
    own->name = std::to_string(id_);
    own->SetPixels32(texture->GetPixelData());
    texture = std::move(own);
  }
  texture_ = std::move(texture);
  texture_->Apply();
  platform::Console::Log("BitmapCanvas: " + std::to_string(texture_->width()) + "x" +
                         std::to_string(texture_->height()));
  bitmapCanvasData_ = BitmapCanvasData(*texture_);
  isInit_ = true;
}

// The job reads the pointer list in scheduled_, so the list is released only after the job has
// ended.
void BitmapCanvas::Complete() {
  jobHandle_.Complete();
  scheduled_.reset();
}

void BitmapCanvas::Dispose() {
  // The job may still be painting into the buffer: let it end before the texture can go.
  Complete();
  for (auto& dab : drawRequests_) dab->Dispose();
  drawRequests_.clear();
  fillRequest_.reset();
  bitmapCanvasData_ = {};
  texture_.reset();
  isInit_ = false;
}

// Each dab has its own allocation, so its address stays valid for a running job even when this
// vector grows. The dab is first scheduled by the next Update.
void BitmapCanvas::AddDrawPoint(platform::Vector2 position, float radius, float spreadRadius, Color32 color) {
  drawRequests_.push_back(std::make_unique<DrawRequest>(position, radius, spreadRadius, kSpreadSpeed, color));
}

// Only one fill is kept: a second call before the next Update replaces the first.
void BitmapCanvas::Fill(Color32 color, bool fullFill) { fillRequest_ = FillRequest{color, fullFill}; }

void BitmapCanvas::Update() {
  Complete();
  if (!isInit_) return;
  for (std::size_t i = 0; i < drawRequests_.size();) {
    if (drawRequests_[i]->isFinished) {
      drawRequests_[i]->Dispose();
      // The last dab fills the gap, and i stays put so that it is checked as well. The order is
      // not kept: A, B, C without A becomes C, B.
      drawRequests_[i] = std::move(drawRequests_.back());
      drawRequests_.pop_back();
    } else {
      ++i;
    }
  }
  if (fillRequest_) {
    // A fill discards every queued dab, including those added after the Fill call, so none of them
    // paints over the new colour.
    for (auto& dab : drawRequests_) dab->Dispose();
    drawRequests_.clear();
    // Without fullFill, pixels with alpha 0 stay transparent.
    for (auto& p : bitmapCanvasData_.colors)
      if (fillRequest_->fullFill || p.a != 0) p = fillRequest_->color;
    texture_->Apply();
    fillRequest_.reset();
  }
  if (!drawRequests_.empty()) {
    // Uploads what earlier jobs wrote before the new job starts, since from then on the workers
    // write to the buffer.
    texture_->Apply();
    auto addresses = std::make_shared<std::vector<DrawRequest*>>();
    addresses->reserve(drawRequests_.size());
    for (auto& dab : drawRequests_) addresses->push_back(dab.get());
    scheduled_ = addresses;
    jobHandle_ = DrawOnCanvasJob::Schedule(bitmapCanvasData_, addresses, kDabsPerBatch);
  }
}

// Averages the painted pixels only: one opaque red and one opaque black pixel give red 0.5 and
// alpha 1, however much white surrounds them.
platform::Color BitmapCanvas::AverageColor() {
  Complete();
  double r = 0, g = 0, b = 0, a = 0;
  long long n = 0;
  for (Color32 p : bitmapCanvasData_.colors) {
    if (!IsPainted(p)) continue;
    r += p.r / 255.0;
    g += p.g / 255.0;
    b += p.b / 255.0;
    a += p.a / 255.0;
    ++n;
  }
  if (n == 0) return platform::Color::clear();
  const double count = static_cast<double>(n);
  return {static_cast<float>(r / count), static_cast<float>(g / count), static_cast<float>(b / count),
          static_cast<float>(a / count)};
}

// Transparent pixels are left out of the total: with one transparent, one white and two red
// pixels, the rate is 2/3.
float BitmapCanvas::FillRate() {
  Complete();
  long long counted = 0, painted = 0;
  for (Color32 p : bitmapCanvasData_.colors) {
    if (p.a == 0) continue;
    ++counted;
    if (IsPainted(p)) ++painted;
  }
  return counted == 0 ? 0.f : static_cast<float>(static_cast<double>(painted) / static_cast<double>(counted));
}

}  // namespace gameplay
