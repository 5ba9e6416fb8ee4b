#pragma once
/// A recycling scroll view: only the items inside the viewport (plus a margin) have cell objects, and a cell
/// that scrolls out goes back to a pool and is reused for the next item that scrolls in.
///
///   class ShopList : public RecyclingScrollView {
///     std::unique_ptr<ItemViewsHolder> CreateViewsHolder(int index) override;  // make a cell from the prefab
///     void UpdateViewsHolder(ItemViewsHolder& holder) override;                // show item holder.ItemIndex()
///   };
///
/// Layout: items run along one axis (`horizontal` false: top to bottom) in lines of `cellsPerLine` cells
/// (1 for a list, more for a grid), each line as long as its item's size (default `defaultItemSize`; a list
/// may request other sizes per item). Scroll position 0 shows the first items, 1 the last.
/// The view is initialised at its Start; before that, item counts are kept and applied then.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

/// Misuse of a scroll view (a re-entrant visibility pass, an invalid template).
class ScrollViewError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// One cell object and the item it currently shows (-1: none).
class ItemViewsHolder {
 public:
  virtual ~ItemViewsHolder() = default;
  /// Copies `prefab` under `parent` as this holder's root (inactive until placed) and collects its views.
  void Init(const RectTransform& prefab, RectTransform& parent, int itemIndex);
  /// Takes an existing object as the root.
  void InitWithRoot(RectTransform& root, int itemIndex);
  /// Finds the views the subclass keeps (called once after the root exists).
  virtual void CollectViews() {}

  RectTransform* Root() const { return root_.get(); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index) { itemIndex_ = index; }
  /// The size along the scroll axis this holder's line was laid out with.
  float Size() const { return size_; }

 private:
  friend class RecyclingScrollView;
  Ref<RectTransform> root_;
  int itemIndex_ = -1;
  float size_ = 0;
};

class RecyclingScrollView : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  ~RecyclingScrollView() override;

  // Template values.
  /// The visible window; defaults to this object's rect transform.
  Ref<RectTransform> viewport;
  /// Cells are clipped to the viewport (a RectMask2D is added to it when it has none), so a cell half
  /// scrolled out shows only its inside part and takes no pointer hits outside.
  bool clipToViewport = true;
  /// The moving parent of the cells; made under the viewport when unset.
  Ref<RectTransform> content;
  /// The cell to copy: a hidden object in the scene, or a template made once at initialisation.
  Ref<RectTransform> itemPrefab;
  ObjectTemplatePtr itemTemplate;
  bool horizontal = false;
  /// Cells per line: 1 is a list, more is a grid.
  int cellsPerLine = 1;
  /// Item size along the scroll axis; 0 takes the prefab's.
  float defaultItemSize = 0;
  float spacing = 0;
  /// Space before the first and after the last line.
  float paddingStart = 0, paddingEnd = 0;
  /// Extra length past each viewport edge that still gets cells (smoother scrolling).
  float bufferLength = 0;
  /// Fraction of the velocity kept per second after a drag ends (0: stop at once).
  float deceleration = 0.135f;
  bool inertia = true;

  bool IsInitialized() const { return initialized_; }
  int GetItemsCount() const { return static_cast<int>(sizes_.size()); }
  /// Sets the item count; every visible cell is re-bound (kept holders re-bind, missing ones are created).
  /// `contentPosChangeIfAtEnd`-style anchoring is not done: the scroll offset is kept and clamped.
  void ResetItems(int count, bool keepVelocity = false);
  /// Changes one item's size along the scroll axis (lists) and lays out again.
  void RequestChangeItemSizeAndUpdateLayout(int itemIndex, float size);
  /// Re-binds the cell of `itemIndex` when it is visible.
  void ForceUpdateViewsHolderIfVisible(int itemIndex);
  /// True while cells are created, recycled or bound; re-entrant calls that change cells throw then.
  bool IsComputingVisibility() const { return computingVisibility_; }

  /// The holder showing `itemIndex`, or null when that item is not visible.
  ItemViewsHolder* GetItemViewsHolderIfVisible(int itemIndex) const;
  /// The visible holders, in item order.
  std::vector<ItemViewsHolder*> VisibleItems() const;
  int VisibleItemsCount() const { return static_cast<int>(visible_.size()); }
  /// All holders ever made that still exist (visible and pooled).
  int HoldersCount() const { return static_cast<int>(visible_.size() + pool_.size()); }

  /// 0 at the start, 1 at the end; 0 when everything fits.
  double GetNormalizedPosition() const;
  void SetNormalizedPosition(double position);
  /// Scroll offset in content units (0: the first line at the viewport's start).
  float ScrollOffset() const { return offset_; }
  void SetScrollOffset(float offset);
  void ScrollBy(float delta) { SetScrollOffset(offset_ + delta); }
  /// Puts the item's line at `normalizedOffsetFromViewportStart` of the viewport (0: at the start).
  void ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart = 0);
  /// Moves there over `duration` seconds of unscaled time, smoothly; a new scroll or a drag cancels it
  /// (`onDone(false)`); `onDone(true)` when it arrives. False when the index is out of range.
  bool SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart = 0,
                      std::function<void(bool)> onDone = {});
  bool IsSmoothScrolling() const { return smooth_.active; }
  float Velocity() const { return velocity_; }
  float ContentLength() const;
  float ViewportLength() const;
  /// Start of an item's line from the content start.
  float ItemOffset(int itemIndex) const;

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  /// The fields of the scroll view, for subclasses' component registrations.
  template <class T>
  static void RegisterFields(ComponentTypeBuilder<T>& b) {
    b.Field("viewport", &RecyclingScrollView::viewport)
        .Field("clipToViewport", &RecyclingScrollView::clipToViewport)
        .Field("content", &RecyclingScrollView::content)
        .Field("itemPrefab", &RecyclingScrollView::itemPrefab)
        .Field("itemTemplate", &RecyclingScrollView::itemTemplate)
        .Field("horizontal", &RecyclingScrollView::horizontal)
        .Field("cellsPerLine", &RecyclingScrollView::cellsPerLine)
        .Field("defaultItemSize", &RecyclingScrollView::defaultItemSize)
        .Field("spacing", &RecyclingScrollView::spacing)
        .Field("paddingStart", &RecyclingScrollView::paddingStart)
        .Field("paddingEnd", &RecyclingScrollView::paddingEnd)
        .Field("bufferLength", &RecyclingScrollView::bufferLength)
        .Field("deceleration", &RecyclingScrollView::deceleration)
        .Field("inertia", &RecyclingScrollView::inertia);
  }

 protected:
  /// Makes a holder for `itemIndex` (usually `Init` from `Prefab()` under `Content()`).
  virtual std::unique_ptr<ItemViewsHolder> CreateViewsHolder(int itemIndex) = 0;
  /// Shows the holder's current item.
  virtual void UpdateViewsHolder(ItemViewsHolder& holder) = 0;
  /// Whether a pooled holder may show `itemIndex` (default: any).
  virtual bool IsRecyclable(ItemViewsHolder& holder, int itemIndex, double requestedSize);
  /// A holder leaves the visible set (to the pool).
  virtual void OnBeforeRecycleOrDisableViewsHolder(ItemViewsHolder& /*holder*/, int /*newItemIndex*/) {}

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  RectTransform* Content() const { return content.get(); }
  RectTransform* Viewport() const { return viewport.get(); }
  /// The cell prefab (made from `itemTemplate` when needed); null when neither is set.
  RectTransform* Prefab();
  /// The cross-axis size of the cells: the viewport's cross length shared by `cellsPerLine`.
  float CellCrossLength() const;

 private:
  struct Smooth {
    bool active = false;
    float from = 0, to = 0, duration = 0, elapsed = 0;
    std::function<void(bool)> onDone;
  };
  int Lines() const;
  int PerLine() const { return cellsPerLine < 1 ? 1 : cellsPerLine; }
  float LineSize(int line) const;
  float MaxOffset() const;
  void RebuildLineOffsets();
  void ComputeVisibility(bool rebindAll);
  void Place(ItemViewsHolder& holder, int itemIndex);
  void Recycle(std::size_t visibleIndex);
  void CancelSmooth();
  void ApplyContentPosition();
  float ItemSizeOrDefault() const;

  std::vector<float> sizes_;                               // per item, along the scroll axis
  std::vector<float> lineStart_;                           // per line, from the content start; one more entry: the end
  std::vector<std::unique_ptr<ItemViewsHolder>> visible_;  // in item order
  std::vector<std::unique_ptr<ItemViewsHolder>> pool_;
  Ref<RectTransform> madePrefab_;
  float offset_ = 0;
  float velocity_ = 0;
  bool dragging_ = false;
  bool initialized_ = false;
  bool computingVisibility_ = false;
  Smooth smooth_;
};

/// The model list of a scroll view: setting it resets the view's item count.
template <class T>
class ItemDataSource {
 public:
  ItemDataSource(RecyclingScrollView& view, bool keepVelocityOnCountChange)
      : view_(&view), keepVelocity_(keepVelocityOnCountChange) {}

  int Count() const { return static_cast<int>(list_.size()); }
  const T& operator[](int index) const { return list_.at(static_cast<std::size_t>(index)); }
  T& operator[](int index) { return list_.at(static_cast<std::size_t>(index)); }
  const std::vector<T>& List() const { return list_; }

  /// Replaces the list and resets the view's count to its length.
  void ResetItems(std::vector<T> items) {
    list_ = std::move(items);
    view_->ResetItems(Count(), keepVelocity_);
  }
  void InsertItems(int index, std::vector<T> items) {
    list_.insert(list_.begin() + index, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    view_->ResetItems(Count(), keepVelocity_);
  }
  void RemoveItems(int index, int count) {
    list_.erase(list_.begin() + index, list_.begin() + index + count);
    view_->ResetItems(Count(), keepVelocity_);
  }

 private:
  RecyclingScrollView* view_;
  bool keepVelocity_;
  std::vector<T> list_;
};

}  // namespace platform
