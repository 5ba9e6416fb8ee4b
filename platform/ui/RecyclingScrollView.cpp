/*
 * Shows a long item list with few cell objects by giving cells to the lines near the viewport and
 * pooling the others. Item counts and sizes fill sizes_, RebuildLineOffsets turns them into line
 * starts, and ComputeVisibility picks the item range, recycles, places and binds. Drags, inertia,
 * smooth scrolls and direct jumps meet in SetScrollOffset, which clamps the offset and runs a
 * pass. After sizes change, the line starts must be rebuilt before the next pass. While a pass
 * runs, computingVisibility_ makes calls that would change the cells throw.
 */
#include "platform/ui/RecyclingScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectMask2D.h"

namespace platform {

void ItemViewsHolder::Init(const RectTransform& prefab, RectTransform& parent, int itemIndex) {
  GameObject* copy = Object::Instantiate(prefab.gameObject(), parent.transform(), false);
  copy->SetActive(false);
  InitWithRoot(*copy->GetOrAddComponent<RectTransform>(), itemIndex);
}

void ItemViewsHolder::InitWithRoot(RectTransform& root, int itemIndex) {
  // Root and index are set before CollectViews, so an override can use both.
  root_ = Ref<RectTransform>(&root);
  itemIndex_ = itemIndex;
  CollectViews();
}

RecyclingScrollView::~RecyclingScrollView() = default;

bool RecyclingScrollView::IsRecyclable(ItemViewsHolder& /*holder*/, int /*itemIndex*/, double /*requestedSize*/) {
  return true;
}

void RecyclingScrollView::Awake() {
  if (!viewport) viewport = Ref<RectTransform>(gameObject()->GetOrAddComponent<RectTransform>());
  if (clipToViewport) viewport->gameObject()->GetOrAddComponent<RectMask2D>();
  if (!content) {
    GameObject* go = GameObject::Create("Content", viewport->transform());
    content = Ref<RectTransform>(go->AddComponent<RectTransform>());
  }
  // The content stretches across the viewport and is pinned to its starting edge, top or left,
  // with the pivot on that edge. A cross size delta of 0 therefore means the viewport's full cross
  // length, and the anchored position is the scroll shift alone.
  RectTransform* c = content.get();
  if (horizontal) {
    c->setAnchorMin({0, 0});
    c->setAnchorMax({0, 1});
    c->setPivot({0, 0.5f});
  } else {
    c->setAnchorMin({0, 1});
    c->setAnchorMax({1, 1});
    c->setPivot({0.5f, 1});
  }
  c->setSizeDelta({0, 0});
  c->setAnchoredPosition({0, 0});
}

void RecyclingScrollView::Start() {
  initialized_ = true;
  // The pass indexes lineStart_, so the offsets must exist first. Counts and sizes set before this
  // point were only stored.
  RebuildLineOffsets();
  ComputeVisibility(true);
}

void RecyclingScrollView::OnDestroy() {
  // A smooth scroll still under way reports onDone(false) here, before the holders go.
  CancelSmooth();
  visible_.clear();
  pool_.clear();
}

RectTransform* RecyclingScrollView::Prefab() {
  // A set itemPrefab wins over the template. The template's copy is made once, kept inactive under
  // this object, and reused by later calls.
  if (itemPrefab) return itemPrefab.get();
  if (madePrefab_) return madePrefab_.get();
  if (!itemTemplate) return nullptr;
  GameObject* go = Object::Instantiate(*itemTemplate, transform());
  go->SetActive(false);
  madePrefab_ = Ref<RectTransform>(go->GetOrAddComponent<RectTransform>());
  return madePrefab_.get();
}

float RecyclingScrollView::ItemSizeOrDefault() const {
  // The first positive length wins: the configured one, that of a prefab that already exists, then
  // 100. ResetItems copies the result into sizes_, so a later change of the default needs another
  // reset.
  if (defaultItemSize > 0) return defaultItemSize;
  const RectTransform* p = itemPrefab ? itemPrefab.get() : madePrefab_.get();
  if (p) {
    Rect r = p->rect();
    float s = horizontal ? r.width : r.height;
    if (s > 0) return s;
  }
  return 100;
}

float RecyclingScrollView::ViewportLength() const {
  if (!viewport) return 0;
  Rect r = viewport->rect();
  return horizontal ? r.width : r.height;
}

float RecyclingScrollView::CellCrossLength() const {
  if (!viewport) return 0;
  Rect r = viewport->rect();
  float cross = horizontal ? r.height : r.width;
  int n = PerLine();
  // A viewport 320 across with 3 cells and spacing 10 gives (320 - 20) / 3 = 100 per cell. The
  // floor at 0 covers gaps wider than the viewport.
  return std::max(0.f, (cross - spacing * static_cast<float>(n - 1)) / static_cast<float>(n));
}

int RecyclingScrollView::Lines() const {
  int n = PerLine();
  // Rounds up so a partly filled last line counts: 10 items at 4 per line give 13 / 4 = 3 lines.
  return (GetItemsCount() + n - 1) / n;
}

float RecyclingScrollView::LineSize(int line) const {
  // A grid line is as long as its longest cell.
  int n = PerLine();
  float s = 0;
  for (int i = line * n; i < std::min(GetItemsCount(), (line + 1) * n); ++i)
    s = std::max(s, sizes_[static_cast<std::size_t>(i)]);
  return s;
}

void RecyclingScrollView::RebuildLineOffsets() {
  int lines = Lines();
  lineStart_.assign(static_cast<std::size_t>(lines) + 1, 0);
  // Running sum of line sizes with spacing between lines but not after the last. With start
  // padding 5, spacing 10 and two lines of 50 and 80, the entries are 5, 65 and the end, 145.
  float at = paddingStart;
  for (int l = 0; l < lines; ++l) {
    lineStart_[static_cast<std::size_t>(l)] = at;
    at += LineSize(l) + (l + 1 < lines ? spacing : 0);
  }
  lineStart_[static_cast<std::size_t>(lines)] = at;
}

float RecyclingScrollView::ContentLength() const {
  return lineStart_.empty() ? paddingStart + paddingEnd : lineStart_.back() + paddingEnd;
}

float RecyclingScrollView::MaxOffset() const { return std::max(0.f, ContentLength() - ViewportLength()); }

float RecyclingScrollView::ItemOffset(int itemIndex) const {
  std::size_t line = static_cast<std::size_t>(itemIndex / PerLine());
  // Cells of one grid line share its start. A line beyond the stored entries gives the content's
  // end.
  return line < lineStart_.size() ? lineStart_[line] : ContentLength();
}

void RecyclingScrollView::ResetItems(int count, bool keepVelocity) {
  if (computingVisibility_) throw ScrollViewError("ResetItems cannot be called during a visibility pass");
  count = std::max(0, count);
  // Sizes requested for single items are dropped here; every item starts again at the default.
  sizes_.assign(static_cast<std::size_t>(count), ItemSizeOrDefault());
  if (!keepVelocity) velocity_ = 0;
  CancelSmooth();
  // Every holder goes back to the pool: the same indices may now show other models.
  while (!visible_.empty()) Recycle(visible_.size() - 1);
  if (!initialized_) return;
  RebuildLineOffsets();
  // A shorter list may end before the old offset, so it is pulled back into range before the pass.
  offset_ = std::clamp(offset_, 0.f, MaxOffset());
  ComputeVisibility(true);
}

void RecyclingScrollView::RequestChangeItemSizeAndUpdateLayout(int itemIndex, float size) {
  if (itemIndex < 0 || itemIndex >= GetItemsCount()) return;
  if (computingVisibility_)
    throw ScrollViewError("RequestChangeItemSizeAndUpdateLayout cannot be called during a visibility pass");
  sizes_[static_cast<std::size_t>(itemIndex)] = std::max(0.f, size);
  if (!initialized_) return;
  RebuildLineOffsets();
  offset_ = std::clamp(offset_, 0.f, MaxOffset());
  // Cells that stay are placed again, since a size change moves the lines after it, but they are
  // not re-bound.
  ComputeVisibility(false);
}

void RecyclingScrollView::ForceUpdateViewsHolderIfVisible(int itemIndex) {
  ItemViewsHolder* h = GetItemViewsHolderIfVisible(itemIndex);
  if (!h) return;
  // Raised around the bind so that an UpdateViewsHolder that tries to scroll or reset throws. The
  // local struct lowers it again even when the bind throws.
  computingVisibility_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{computingVisibility_};
  UpdateViewsHolder(*h);
}

ItemViewsHolder* RecyclingScrollView::GetItemViewsHolderIfVisible(int itemIndex) const {
  // Cells kept by bufferLength outside the viewport count as visible here too.
  for (auto& h : visible_)
    if (h->ItemIndex() == itemIndex) return h.get();
  return nullptr;
}

std::vector<ItemViewsHolder*> RecyclingScrollView::VisibleItems() const {
  std::vector<ItemViewsHolder*> out;
  out.reserve(visible_.size());
  for (auto& h : visible_) out.push_back(h.get());
  return out;
}

double RecyclingScrollView::GetNormalizedPosition() const {
  float max = MaxOffset();
  // When everything fits the maximum is 0, so this also avoids dividing by it.
  return max <= 0 ? 0.0 : static_cast<double>(offset_) / static_cast<double>(max);
}

void RecyclingScrollView::SetNormalizedPosition(double position) {
  CancelSmooth();
  SetScrollOffset(static_cast<float>(std::clamp(position, 0.0, 1.0) * static_cast<double>(MaxOffset())));
}

void RecyclingScrollView::SetScrollOffset(float offset) {
  if (computingVisibility_) throw ScrollViewError("The scroll position cannot change during a visibility pass");
  float clamped = std::clamp(offset, 0.f, MaxOffset());
  // An unchanged offset needs no pass, unless no cells are shown yet.
  if (clamped == offset_ && !visible_.empty()) return;
  offset_ = clamped;
  if (initialized_) ComputeVisibility(false);
}

void RecyclingScrollView::ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart) {
  if (itemIndex < 0 || itemIndex >= GetItemsCount()) return;
  CancelSmooth();
  velocity_ = 0;
  // An item starting at 1000 with 0.5 of a 400 long viewport gives offset 800. SetScrollOffset
  // clamps it, so items near either end may not reach the requested spot.
  SetScrollOffset(ItemOffset(itemIndex) - normalizedOffsetFromViewportStart * ViewportLength());
}

bool RecyclingScrollView::SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart,
                                         std::function<void(bool)> onDone) {
  if (itemIndex < 0 || itemIndex >= GetItemsCount()) return false;
  CancelSmooth();
  velocity_ = 0;
  // The target is fixed now; a later size change does not move it, though each step is still
  // clamped to the current content.
  float target =
      std::clamp(ItemOffset(itemIndex) - normalizedOffsetFromViewportStart * ViewportLength(), 0.f, MaxOffset());
  // Finishes at once, with onDone called before returning. Update can then rely on a positive
  // duration when it divides.
  if (duration <= 0) {
    SetScrollOffset(target);
    if (onDone) onDone(true);
    return true;
  }
  smooth_ = Smooth{true, offset_, target, duration, 0, std::move(onDone)};
  return true;
}

void RecyclingScrollView::CancelSmooth() {
  if (!smooth_.active) return;
  // The callback is moved out and the state cleared before the call, so the callback sees no
  // active scroll and cannot be called twice.
  auto done = std::move(smooth_.onDone);
  smooth_ = Smooth{};
  if (done) done(false);
}

void RecyclingScrollView::Update() {
  if (!initialized_) return;
  // A smooth scroll takes the whole frame; inertia does not run beside it.
  if (smooth_.active) {
    smooth_.elapsed += Time::unscaledDeltaTime();
    float t = std::min(1.f, smooth_.elapsed / smooth_.duration);
    // A quarter of the way through, this gives 0.0625 * 2.5 = 0.156 of the distance.
    float eased = t * t * (3 - 2 * t);  // smoothstep: gentle start and stop
    SetScrollOffset(smooth_.from + (smooth_.to - smooth_.from) * eased);
    if (t >= 1) {
      auto done = std::move(smooth_.onDone);
      smooth_ = Smooth{};
      if (done) done(true);
    }
    return;
  }
  if (!dragging_ && inertia && velocity_ != 0) {
    float dt = Time::unscaledDeltaTime();
    SetScrollOffset(offset_ + velocity_ * dt);
    // Raising to the power dt makes the decay independent of frame rate: at 0.135, a speed of 1000
    // falls to 135 after one second, however many frames that took. Below 1 unit per second, or at
    // either end, it stops.
    velocity_ *= std::pow(std::clamp(deceleration, 0.f, 1.f), dt);
    if (std::abs(velocity_) < 1 || offset_ <= 0 || offset_ >= MaxOffset()) velocity_ = 0;
  }
}

void RecyclingScrollView::OnBeginDrag(PointerEventData& /*data*/) {
  CancelSmooth();
  dragging_ = true;
  velocity_ = 0;
}

void RecyclingScrollView::OnDrag(PointerEventData& data) {
  // Dragging up (positive y) moves later items into view; dragging left does so horizontally.
  float along = horizontal ? -data.delta.x : data.delta.y;
  ScrollBy(along);
  // The last drag step sets the speed that inertia continues with: 30 units in 0.02 s give 1500
  // per second. A zero frame time keeps the previous speed.
  float dt = Time::unscaledDeltaTime();
  if (dt > 0) velocity_ = along / dt;
}

void RecyclingScrollView::OnEndDrag(PointerEventData& /*data*/) {
  dragging_ = false;
  if (!inertia) velocity_ = 0;
}

void RecyclingScrollView::ApplyContentPosition() {
  RectTransform* c = content.get();
  if (!c) return;
  float len = ContentLength();
  if (horizontal) {
    c->setSizeDelta({len, 0});
    // Scrolling forward moves the content left, or up in the vertical case, where positive y is
    // up.
    c->setAnchoredPosition({-offset_, 0});
  } else {
    c->setSizeDelta({0, len});
    c->setAnchoredPosition({0, offset_});
  }
}

void RecyclingScrollView::Place(ItemViewsHolder& holder, int itemIndex) {
  RectTransform* r = holder.Root();
  if (!r) return;
  int n = PerLine();
  float cross = CellCrossLength();
  float along = ItemOffset(itemIndex);
  float size = sizes_[static_cast<std::size_t>(itemIndex)];
  // The remainder picks the cell within its line: item 7 at 3 per line is in column 1, so with
  // cells of 100 and spacing 10 it sits at 110.
  float crossAt = static_cast<float>(itemIndex % n) * (cross + spacing);
  // Cells hang from the content's top-left corner by their own top-left corner, so distances down
  // are negative y. In a grid a cell keeps its own size even if its line is longer.
  r->setAnchorMin({0, 1});
  r->setAnchorMax({0, 1});
  r->setPivot({0, 1});
  if (horizontal) {
    r->setSizeDelta({size, cross});
    r->setAnchoredPosition({along, -crossAt});
  } else {
    r->setSizeDelta({cross, size});
    r->setAnchoredPosition({crossAt, -along});
  }
  holder.size_ = size;
}

void RecyclingScrollView::Recycle(std::size_t visibleIndex) {
  // Leaves visible_ before the hook runs, so the hook no longer finds it among the visible
  // holders. The -1 says that no new item has been chosen yet.
  auto holder = std::move(visible_[visibleIndex]);
  visible_.erase(visible_.begin() + static_cast<std::ptrdiff_t>(visibleIndex));
  OnBeforeRecycleOrDisableViewsHolder(*holder, -1);
  if (RectTransform* r = holder->Root()) r->gameObject()->SetActive(false);
  if (!holder->Root()) return;  // its object is gone: drop it
  pool_.push_back(std::move(holder));
}

void RecyclingScrollView::ComputeVisibility(bool rebindAll) {
  if (computingVisibility_) throw ScrollViewError("A visibility pass is already running");
  computingVisibility_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{computingVisibility_};

  ApplyContentPosition();
  int count = GetItemsCount();
  int n = PerLine();
  // With no items this empty range stands: every shown cell is recycled and the fill loop does
  // nothing.
  int first = 0, last = -1;  // item range to show
  if (count > 0) {
    float from = offset_ - bufferLength, to = offset_ + ViewportLength() + bufferLength;
    int lines = Lines();
    // First line whose end passes `from`, then lines while their start is before `to`.
    auto endOf = [&](int l) { return lineStart_[static_cast<std::size_t>(l)] + LineSize(l); };
    int lo = 0, hi = lines - 1;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (endOf(mid) <= from)
        lo = mid + 1;
      else
        hi = mid;
    }
    int lastLine = lo - 1;
    for (int l = lo; l < lines && lineStart_[static_cast<std::size_t>(l)] < to; ++l) lastLine = l;
    if (lastLine < lo && lines > 0) lastLine = lo;  // a viewport of zero length still shows its line
    first = lo * n;
    last = std::min(count - 1, (lastLine + 1) * n - 1);
  }

  // Out of range goes to the pool first, so the new items can reuse those holders.
  for (std::size_t i = visible_.size(); i-- > 0;) {
    // Walking backwards keeps the remaining indices valid while Recycle erases.
    int idx = visible_[i]->ItemIndex();
    if (idx < first || idx > last || idx >= count) Recycle(i);
  }
  std::vector<std::unique_ptr<ItemViewsHolder>> next;
  next.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
  // Both lists are in item order, so one cursor merges them: showing 2 to 6 and needing 4 to 8,
  // the pass recycles 2 and 3, keeps 4 to 6 and finds holders for 7 and 8. Entries below kept have
  // been moved out and are null, so Restore starts there.
  std::size_t kept = 0;
  // A bind that throws leaves every holder accounted for: shown ones stay visible, the rest stay where they were.
  struct Restore {
    std::vector<std::unique_ptr<ItemViewsHolder>>& next;
    std::vector<std::unique_ptr<ItemViewsHolder>>& visible;
    std::size_t& kept;
    bool done = false;
    ~Restore() {
      if (done) return;
      for (std::size_t i = kept; i < visible.size(); ++i) next.push_back(std::move(visible[i]));
      std::sort(next.begin(), next.end(), [](auto& a, auto& b) { return a->ItemIndex() < b->ItemIndex(); });
      visible = std::move(next);
    }
  } restore{next, visible_, kept};
  for (int idx = first; idx <= last; ++idx) {
    if (kept < visible_.size() && visible_[kept]->ItemIndex() == idx) {
      next.push_back(std::move(visible_[kept++]));
      Place(*next.back(), idx);
      if (rebindAll) UpdateViewsHolder(*next.back());
      continue;
    }
    std::unique_ptr<ItemViewsHolder> h;
    double size = static_cast<double>(sizes_[static_cast<std::size_t>(idx)]);
    // Searched from the back, which allows erasing and tries the latest recycled holder first.
    // ResetItems recycles last to first, so with the default IsRecyclable an unchanged range gets
    // its former cells back. Holders whose object is gone are dropped on the way.
    for (std::size_t p = pool_.size(); p-- > 0;) {
      if (!pool_[p]->Root()) {
        pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(p));
        continue;
      }
      if (IsRecyclable(*pool_[p], idx, size)) {
        h = std::move(pool_[p]);
        pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(p));
        break;
      }
    }
    if (!h) {
      h = CreateViewsHolder(idx);
      if (!h || !h->Root())
        throw ScrollViewError("CreateViewsHolder returned no holder with a root for item " + std::to_string(idx));
    }
    // Set for new and reused holders alike, since a pooled one still carries its old index.
    h->SetItemIndex(idx);
    // Stored before placing and binding, so a throw in either leaves the holder with Restore.
    next.push_back(std::move(h));
    ItemViewsHolder& shown = *next.back();
    Place(shown, idx);
    // Activated after placing, so the cell does not become active at its old spot, and before the
    // bind, which sees an active object.
    shown.Root()->gameObject()->SetActive(true);
    UpdateViewsHolder(shown);
  }
  // Must come before the move: otherwise Restore would rebuild visible_ from the emptied list and
  // lose the cells.
  restore.done = true;
  visible_ = std::move(next);
}

}  // namespace platform
