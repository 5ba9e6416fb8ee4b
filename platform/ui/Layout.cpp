/*
 * Places the children of layout groups in rows or columns and batches that work so that each
 * marked hierarchy is laid out once per run of the frame hook. Enabling or disabling a group marks
 * it; the mark climbs to the outermost enclosing live group and waits in a queue. The hook then
 * collects the controllers below each queued root, parents first, and runs the horizontal pass
 * over them before the vertical one. In each pass a group asks its children for sizes, which come
 * from layout elements, measured text or plain rectangles, and records what it drives in its
 * tracker.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/FrameLoop.h"
#include "platform/core/ResetTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

// ---- driven properties -------------------------------------------------------------------------------

namespace {
// Holds plain pointers and owns none of them: a tracker enters in its constructor and leaves in
// its destructor. Trackers cannot be copied, so an address stands for one tracker as long as it
// lives.
std::unordered_set<const DrivenRectTransformTracker*>& Trackers() {
  static std::unordered_set<const DrivenRectTransformTracker*> trackers;
  return trackers;
}
}  // namespace

DrivenRectTransformTracker::DrivenRectTransformTracker() { Trackers().insert(this); }
DrivenRectTransformTracker::~DrivenRectTransformTracker() { Trackers().erase(this); }

// Entries are appended without a search for duplicates, so repeated passes would pile them up
// unless `Clear` runs between them. A null rect is ignored.
void DrivenRectTransformTracker::Add(const Object* driver, RectTransform* rect, DrivenTransformProperties properties) {
  if (!rect) return;
  entries_.push_back({driver, Ref<RectTransform>(rect), properties});
}

void DrivenRectTransformTracker::Clear() { entries_.clear(); }

// Scans the entries of all trackers and joins the matching flags, so two drivers of one rect, say
// one on SizeDeltaX and one on AnchorMinY, give both bits.
DrivenTransformProperties DrivenRectTransformTracker::DrivenProperties(const RectTransform* rect) {
  DrivenTransformProperties all = DrivenTransformProperties::None;
  for (const auto* tracker : Trackers())
    for (const auto& e : tracker->entries_)
      if (e.rect.get() == rect) all = all | e.properties;
  return all;
}

// ---- text size ---------------------------------------------------------------------------------------

namespace {
TextMetrics::Measurer& InstalledMeasurer() {
  static TextMetrics::Measurer measurer;
  return measurer;
}

// Counts the UTF-8 bytes that are not continuation bytes (binary 10xxxxxx), so a two-byte letter
// such as é counts once. The bytes are read as unsigned to keep the mask test free of sign
// extension.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void TextMetrics::SetMeasurer(Measurer measurer) { InstalledMeasurer() = std::move(measurer); }

// An empty measurer tests false, so setting an empty function brings the estimate back.
Vector2 TextMetrics::Measure(std::string_view text, float fontSize, float wrapWidth) {
  if (const auto& m = InstalledMeasurer()) return m(text, fontSize, wrapWidth);
  return Estimate(text, fontSize, wrapWidth);
}

Vector2 TextMetrics::Estimate(std::string_view text, float fontSize, float wrapWidth) {
  const float advance = 0.55f * fontSize, lineHeight = 1.2f * fontSize;
  float widest = 0;
  int lines = 0;
  std::size_t start = 0;
  // The loop body runs before the end test, so empty text still counts as one line, and a trailing
  // newline adds an empty line.
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    float width = static_cast<float>(CodePoints(line)) * advance;
    int wrapped = 1;
    if (wrapWidth > 0 && width > wrapWidth) {
      wrapped = static_cast<int>(std::ceil(width / wrapWidth));
      width = wrapWidth;
    }
    widest = std::max(widest, width);
    lines += wrapped;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {widest, static_cast<float>(lines) * lineHeight};
}

// What is drawn is measured: rich-text tags take no room.
float PreferredWidth(const Text& text) { return TextMetrics::Measure(text.VisibleText(), text.fontSize, 0).x; }

// Depends on the rectangle's current width, so the width has to be settled first; the rebuilder's
// horizontal pass comes before the vertical one for this. A width of zero or less measures without
// wrapping.
float PreferredHeight(const Text& text) {
  RectTransform* rt = text.rectTransform();
  const float width = rt ? rt->rect().width : 0;
  return TextMetrics::Measure(text.VisibleText(), text.fontSize, width > 0 ? width : 0).y;
}

// ---- layout groups -----------------------------------------------------------------------------------

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

void LayoutGroup::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

// The children stay where the last pass put them; only the record of driven properties is dropped.
// The mark lets a live group further up lay itself out again.
void LayoutGroup::OnDisable() {
  tracker_.Clear();
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Tests `activeSelf`, not the whole hierarchy, so sizes can still be worked out while an ancestor
// is inactive. An inactive child takes neither room nor spacing.
std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform()->children())
    if (child->gameObject()->activeSelf())
      if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

namespace {
/// A child's size on one axis: what a live layout element on it asks for, else its rectangle's.
float ChildSize(RectTransform* child, bool horizontalAxis) {
  // The first live element decides, ahead of any text on the child. A nested layout group is
  // itself such an element, so this call recurses into its own children.
  for (auto* element : child->gameObject()->GetComponents<ILayoutElement>())
    if (auto* c = dynamic_cast<Component*>(element); detail::IsHandlerLive(c))
      return horizontalAxis ? element->preferredWidth() : element->preferredHeight();
  if (auto* text = child->gameObject()->GetComponent<Text>(); text && text->isActiveAndEnabled())
    return horizontalAxis ? PreferredWidth(*text) : PreferredHeight(*text);
  const Rect r = child->rect();
  return horizontalAxis ? r.width : r.height;
}
}  // namespace

// A row with children 50 and 70 wide, spacing 5 and padding 10 on both sides prefers 50 + 70 + 5 +
// 20 = 145. Across the row the largest child counts and spacing plays no part.
float LayoutGroup::Preferred(bool horizontalAxis) const {
  const auto children = Children();
  // True for the width of a row and for the height of a column.
  const bool mainAxis = horizontalAxis != vertical_;
  float total = 0;
  for (RectTransform* child : children) {
    const float size = ChildSize(child, horizontalAxis);
    total = mainAxis ? total + size : std::max(total, size);
  }
  // The empty check keeps the unsigned `size() - 1` from wrapping round; a group without children
  // prefers its padding alone.
  if (mainAxis && !children.empty()) total += spacing * static_cast<float>(children.size() - 1);
  return total + static_cast<float>(horizontalAxis ? padding.horizontal() : padding.vertical());
}

float LayoutGroup::preferredWidth() const { return Preferred(true); }
float LayoutGroup::preferredHeight() const { return Preferred(false); }

// Takes two loops: all sizes are read first, since the block must be known before the first child
// can be placed. A row 300 wide with padding 10 left and right, spacing 5, centred children of 50
// and 70 has a block of 125 and 280 inside, so the first child starts at 10 + 155 * 0.5 = 87.5 and
// the second at 142.5.
void LayoutGroup::Place(bool horizontalAxis) {
  const bool mainAxis = horizontalAxis != vertical_;
  const bool controls = horizontalAxis ? childControlWidth : childControlHeight;
  RectTransform* own = rectTransform();
  if (!own) return;
  const auto children = Children();
  std::vector<float> sizes;
  float block = 0;  // the children's extent on this axis: summed along, the largest across
  for (RectTransform* child : children) {
    const Rect r = child->rect();
    const float size = controls ? ChildSize(child, horizontalAxis) : (horizontalAxis ? r.width : r.height);
    sizes.push_back(size);
    block = mainAxis ? block + size : std::max(block, size);
  }
  if (mainAxis && !children.empty()) block += spacing * static_cast<float>(children.size() - 1);
  // Where the block sits: 0 at the left (top), 0.5 centred, 1 at the right (bottom).
  const int anchor = static_cast<int>(childAlignment);
  // Relies on the order of `TextAnchor`, three columns to a row. MiddleRight is 5: 5 % 3 = 2 gives
  // 1 across, and the integer division 5 / 3 = 1 gives 0.5 down.
  const float along = horizontalAxis ? static_cast<float>(anchor % 3) / 2 : static_cast<float>(anchor / 3) / 2;
  const Rect area = own->rect();
  const float inner = horizontalAxis ? area.width - static_cast<float>(padding.horizontal())
                                     : area.height - static_cast<float>(padding.vertical());
  const float lead = static_cast<float>(horizontalAxis ? padding.left : padding.top);
  // Children hang from the top-left corner: x grows to the right, y downwards.
  float offset = lead + (inner - block) * along;
  const DrivenTransformProperties placed =
      horizontalAxis ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::AnchorMinX |
                           DrivenTransformProperties::AnchorMaxX
                     : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::AnchorMinY |
                           DrivenTransformProperties::AnchorMaxY;
  const DrivenTransformProperties sized =
      horizontalAxis ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY;
  for (std::size_t i = 0; i < children.size(); ++i) {
    RectTransform* child = children[i];
    const float size = sizes[i];
    // Across the group each child is aligned on its own within the block.
    const float start = mainAxis ? offset : lead + (inner - size) * along;
    tracker_.Add(this, child, controls ? placed | sized : placed);
    Vector2 anchorMin = child->anchorMin(), anchorMax = child->anchorMax(), delta = child->sizeDelta();
    Vector2 position = child->anchoredPosition();
    const Vector2 pivot = child->pivot();
    if (horizontalAxis) {
      anchorMin.x = anchorMax.x = 0;
      // With both anchors on one edge the size delta is the size itself, so it is written even
      // when the group does not control the size; otherwise a child that was stretched would lose
      // its extent.
      delta.x = size;
      position.x = start + size * pivot.x;
    } else {
      anchorMin.y = anchorMax.y = 1;
      delta.y = size;
      // Anchored y grows upwards while `start` counts down from the top, hence the minus sign.
      // With start 10, size 40 and pivot 0.5 the pivot lands at -(10 + 20) = -30.
      position.y = -(start + size * (1 - pivot.y));
    }
    child->setAnchorMin(anchorMin);
    child->setAnchorMax(anchorMax);
    child->setSizeDelta(delta);
    child->setAnchoredPosition(position);
    if (mainAxis) offset += size + spacing;
  }
}

// Opens a new pass: the old records go here, and the vertical step adds to the new ones. Clearing
// in the vertical step as well would lose what the horizontal one recorded.
void LayoutGroup::SetLayoutHorizontal() {
  tracker_.Clear();
  Place(true);
}

void LayoutGroup::SetLayoutVertical() { Place(false); }

namespace {
// Works for each group type because the fields live on the shared base, while the builder is typed
// by the concrete class.
template <class G>
void RegisterLayoutGroupFields(ComponentTypeBuilder<G>& b) {
  b.Field(
       "padding",
       [](G& group, const nlohmann::json& v, const FieldContext&) {
         // Anything but an object is refused. A side that is absent or not a number keeps its
         // current value, and a fraction is cut to a whole number, 7.9 to 7.
         if (!v.is_object()) return false;
         auto side = [&](const char* key, int& out) {
           if (auto it = v.find(key); it != v.end() && it->is_number()) out = it->template get<int>();
         };
         side("left", group.padding.left);
         side("right", group.padding.right);
         side("top", group.padding.top);
         side("bottom", group.padding.bottom);
         return true;
       },
       [](const G& from, G& to) { to.padding = from.padding; })
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight);
}
}  // namespace

void HorizontalLayoutGroup::Register(ComponentRegistry& r) {
  auto b = r.Register<HorizontalLayoutGroup>();
  RegisterLayoutGroupFields(b);
}

void VerticalLayoutGroup::Register(ComponentRegistry& r) {
  auto b = r.Register<VerticalLayoutGroup>();
  RegisterLayoutGroupFields(b);
}

// ---- rebuilder ---------------------------------------------------------------------------------------

namespace {
// `pending` holds distinct roots as references, so a root destroyed while waiting is skipped
// later. `hooked` is cleared by a reset, whereas `resetListener` stays set so the reset table is
// joined once.
struct RebuildState {
  std::vector<Ref<RectTransform>> pending;
  bool rebuilding = false;
  bool hooked = false;
  bool resetListener = false;
};
RebuildState& State() {
  static RebuildState s;
  return s;
}

// Called on each mark, so the first mark after a reset installs the frame hook again.
void HookOnce() {
  RebuildState& s = State();
  if (!s.resetListener) {
    s.resetListener = true;
    // Reset clears the frame hooks and destroys the objects: the queue goes with them.
    ResetTable::Instance().Join("layout rebuilder", [] {
      State().pending.clear();
      State().rebuilding = false;
      State().hooked = false;
    });
  }
  if (s.hooked) return;
  s.hooked = true;
  FrameHooks::Instance().Add(FramePoint::LastPostLateUpdate, [] { LayoutRebuilder::RebuildPending(); });
}

/// Walks up while the parent is a layout group: a group's size depends on its children.
RectTransform* LayoutRoot(RectTransform* rect) {
  RectTransform* root = rect;
  while (RectTransform* parent = root->parentRect()) {
    bool isGroup = false;
    for (auto* g : parent->gameObject()->GetComponents<LayoutGroup>()) isGroup = isGroup || g->isActiveAndEnabled();
    if (!isGroup) break;
    root = parent;
  }
  return root;
}

// Parents are listed before children, so an outer group has sized a nested one before that one
// places its own children. Self controllers go straight to `out`, ahead of the object's others,
// which then see the rectangle already sized.
void CollectControllers(GameObject* g, std::vector<ILayoutController*>& out) {
  if (!g->activeInHierarchy()) return;
  std::vector<ILayoutController*> others;
  for (auto* c : g->GetComponents<ILayoutController>()) {
    if (!detail::IsHandlerLive(dynamic_cast<Component*>(c))) continue;
    (dynamic_cast<ILayoutSelfController*>(c) ? out : others).push_back(c);
  }
  out.insert(out.end(), others.begin(), others.end());
  for (Transform* child : g->transform()->children()) CollectControllers(child->gameObject(), out);
}
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || rect->isDestroyed()) return;
  HookOnce();
  RectTransform* root = LayoutRoot(rect);
  auto& pending = State().pending;
  // Marks from several children of one group lead to the same root, which is queued once.
  for (const auto& p : pending)
    if (p.get() == root) return;
  pending.emplace_back(root);
}

// Runs at once and leaves the queue alone, so a root that is also marked is laid out again by the
// next `RebuildPending`.
void LayoutRebuilder::RebuildLayout(RectTransform* root) {
  if (!root || root->isDestroyed()) return;
  RebuildState& s = State();
  const bool outer = !s.rebuilding;
  s.rebuilding = true;
  std::vector<ILayoutController*> controllers;
  CollectControllers(root->gameObject(), controllers);
  // A controller may disable or destroy others: each is checked again before its call.
  std::vector<Ref<Component>> alive;
  for (auto* c : controllers) alive.emplace_back(dynamic_cast<Component*>(c));
  for (std::size_t i = 0; i < controllers.size(); ++i)
    if (detail::IsHandlerLive(alive[i].get())) controllers[i]->SetLayoutHorizontal();
  // Starts after the whole horizontal pass, since wrapped text heights need final widths.
  for (std::size_t i = 0; i < controllers.size(); ++i)
    if (detail::IsHandlerLive(alive[i].get())) controllers[i]->SetLayoutVertical();
  root->ForceUpdateRectTransforms(true);
  // A nested call leaves the flag set; the outermost one clears it.
  if (outer) s.rebuilding = false;
}

bool LayoutRebuilder::IsRebuildingLayout() { return State().rebuilding; }

void LayoutRebuilder::RebuildPending() {
  // The queue is taken out before the work starts, so marks made during a rebuild go into a fresh
  // queue for the next run and cannot disturb this loop.
  auto pending = std::move(State().pending);
  State().pending.clear();
  for (auto& ref : pending)
    if (RectTransform* rt = ref.get()) RebuildLayout(rt);
}

std::size_t LayoutRebuilder::PendingCount() { return State().pending.size(); }

void RegisterLayoutComponents(ComponentRegistry& registry) {
  HorizontalLayoutGroup::Register(registry);
  VerticalLayoutGroup::Register(registry);
}

}  // namespace platform
