#pragma once
/// Small generic operations on sequences, lists, maps and queues, used in place of open-coded loops.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <ranges>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/utils/Exceptions.h"

namespace foundation {

template <class R>
using RangeValue = std::remove_cvref_t<std::ranges::range_reference_t<R>>;

/// A read-only snapshot of a sequence.
template <class T>
using ReadOnlyCollection = std::shared_ptr<const std::vector<T>>;

inline constexpr const char* kCollectionModified = "Collection was modified; enumeration operation may not execute.";
inline constexpr const char* kNoElements = "Sequence contains no elements";

class EnumerableExtension {
 public:
  /// Runs `action` on each element in order; an exception from it stops the walk and passes on.
  template <std::ranges::input_range R, class F>
  static void ForEach(R&& source, F&& action) {
    for (auto&& item : source) action(item);
  }
  /// One pass: elements for which `predicate` holds go to `first`, the others to `second`, both in order.
  template <std::ranges::input_range R, class P>
  static std::pair<std::vector<RangeValue<R>>, std::vector<RangeValue<R>>> Split(R&& source, P&& predicate) {
    std::pair<std::vector<RangeValue<R>>, std::vector<RangeValue<R>>> result;
    for (auto&& item : source) (predicate(item) ? result.first : result.second).push_back(item);
    return result;
  }
  /// A copy of the sequence that later changes of the source do not reach.
  template <std::ranges::input_range R>
  static ReadOnlyCollection<RangeValue<R>> ToReadOnlyCollection(R&& source) {
    std::vector<RangeValue<R>> copy;
    for (auto&& item : source) copy.push_back(item);
    return std::make_shared<const std::vector<RangeValue<R>>>(std::move(copy));
  }
};

class ListExtensions {
 public:
  /// Position of the first element matching `predicate`, or -1.
  template <class T, class A, class P>
  static int FirstIndex(const std::vector<T, A>& list, P&& predicate) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (predicate(list[i])) return static_cast<int>(i);
    return -1;
  }
  /// Runs `action` on each element in order. An action that adds or removes elements makes the walk throw
  /// `InvalidOperationException` at once, before any element is visited again.
  template <class T, class A, class F>
  static void ForEach(std::vector<T, A>& list, F&& action) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
      const T* data = list.data();
      action(list[i]);
      if (list.size() != count || list.data() != data) throw InvalidOperationException(kCollectionModified);
    }
  }
};

class TupleExtensions {
 public:
  /// Calls `action(first, second)` for each pair in order.
  template <std::ranges::input_range R, class F>
  static void ForEach(R&& pairs, F&& action) {
    EnumerableExtension::ForEach(std::forward<R>(pairs), [&](auto&& p) { action(p.first, p.second); });
  }
};

class DictionaryExtensions {
 public:
  /// The value under `key`; when absent, `factory()` is called once and its result stored first.
  template <class Map, class K, class F>
  static auto& GetOrAdd(Map& map, const K& key, F&& factory) {
    auto it = map.find(key);
    if (it == map.end()) it = map.emplace(key, factory()).first;
    return it->second;
  }
};

class DictionaryExtension {
 public:
  /// A new map with the same pairs (default key comparison); null gives an empty map.
  template <class K, class V, class H, class E, class A>
  static std::unordered_map<K, V> Copy(const std::unordered_map<K, V, H, E, A>* source) {
    std::unordered_map<K, V> copy;
    if (source)
      for (const auto& [k, v] : *source) copy.emplace(k, v);
    return copy;
  }
  template <class K, class V, class C, class A>
  static std::map<K, V> Copy(const std::map<K, V, C, A>* source) {
    std::map<K, V> copy;
    if (source)
      for (const auto& [k, v] : *source) copy.emplace(k, v);
    return copy;
  }
};

class CollectionExtensions {
 public:
  /// Removes and returns the head, or a default value (null for pointers) leaving the queue as it was.
  template <class T, class C>
  static T DequeueOrDefault(std::queue<T, C>& queue) {
    if (queue.empty()) return T{};
    T head = std::move(queue.front());
    queue.pop();
    return head;
  }
};

class ListExtension {
 public:
  /// The generator of this thread, seeded once per thread from the system's entropy.
  static std::mt19937_64& Random() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
  }

  /// The elements in a fresh random order (duplicates kept); every call draws a new order.
  template <std::ranges::input_range R>
  static std::vector<RangeValue<R>> ShuffleSource(R&& source) {
    std::vector<RangeValue<R>> items;
    for (auto&& item : source) items.push_back(item);
    std::shuffle(items.begin(), items.end(), Random());
    return items;
  }
  /// The first `count` elements of a fresh shuffle (fewer when the source is shorter).
  template <std::ranges::input_range R>
  static std::vector<RangeValue<R>> PickRandom(R&& source, int count) {
    auto items = ShuffleSource(std::forward<R>(source));
    if (count < 0) count = 0;
    if (items.size() > static_cast<std::size_t>(count)) items.resize(static_cast<std::size_t>(count));
    return items;
  }
  /// One element at random; an empty source throws `InvalidOperationException` "Sequence contains no elements".
  template <std::ranges::input_range R>
  static RangeValue<R> PickRandom(R&& source) {
    auto items = PickRandom(std::forward<R>(source), 1);
    if (items.empty()) throw InvalidOperationException(kNoElements);
    return items.front();
  }
  /// Up to `count` distinct values of the source, in random order; when the source is shorter than `count`,
  /// `defaultValue` joins the candidates once (unless the source already holds it).
  template <std::ranges::input_range R, class T = RangeValue<R>>
  static std::vector<T> PickRandomOrDefault(R&& source, int count, const T& defaultValue) {
    std::vector<T> items;
    for (auto&& item : source) items.push_back(item);
    const bool pad = items.size() < static_cast<std::size_t>(std::max(count, 0));
    std::vector<T> distinct;
    auto add = [&](const T& v) {
      if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
    };
    for (const auto& v : items) add(v);
    if (pad) add(defaultValue);
    return PickRandom(distinct, count);
  }
  /// One distinct value of the source at random (each with equal chance), or `defaultValue` when empty.
  template <std::ranges::input_range R, class T = RangeValue<R>>
  static T PickRandomOrDefault(R&& source, const T& defaultValue = T{}) {
    auto picked = PickRandomOrDefault(std::forward<R>(source), 1, defaultValue);
    return picked.empty() ? defaultValue : picked.front();
  }
  /// Inserts at `index` when 0 <= index < size, else appends.
  template <class T, class A, class U>
  static void TryInsert(std::vector<T, A>& list, U&& item, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
      list.insert(list.begin() + index, std::forward<U>(item));
    else
      list.push_back(std::forward<U>(item));
  }
};

/// Lazy element-by-element pairing of two or three sequences. Inputs are read only as the consumer
/// advances; each `begin()` starts over.
template <bool Strict, class Selector, class... Ranges>
class ZipSequence {
 public:
  ZipSequence(Selector selector, Ranges&... ranges) : selector_(std::move(selector)), ranges_(ranges...) {}

  using Result = std::invoke_result_t<Selector&, std::ranges::range_reference_t<Ranges>...>;

  class Iterator {
   public:
    using value_type = std::remove_cvref_t<Result>;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(ZipSequence* owner) : owner_(owner) {
      std::apply([&](auto&... r) { its_.emplace(std::ranges::begin(r)...); }, owner_->ranges_);
      Check();
    }
    value_type operator*() const {
      return std::apply([&](auto&... it) { return std::invoke(owner_->selector_, *it...); }, *its_);
    }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.done_; }

   private:
    template <std::size_t... I>
    bool AnyEnd(std::index_sequence<I...>) {
      // In order, stopping at the first exhausted input: later inputs are not looked at.
      return ((std::get<I>(*its_) == std::ranges::end(std::get<I>(owner_->ranges_))) || ...);
    }
    template <std::size_t... I>
    std::size_t CountEnds(std::index_sequence<I...>) {
      return ((std::get<I>(*its_) == std::ranges::end(std::get<I>(owner_->ranges_)) ? 1u : 0u) + ...);
    }
    void Check() {
      constexpr auto indexes = std::index_sequence_for<Ranges...>{};
      if constexpr (Strict) {
        std::size_t ends = CountEnds(indexes);
        done_ = false;
        if (ends == sizeof...(Ranges)) {
          done_ = true;
        } else if (ends != 0) {
          done_ = true;
          throw InvalidOperationException("The number of items is different");
        }
      } else {
        done_ = AnyEnd(indexes);
      }
    }
    template <std::size_t... I>
    bool AdvanceInOrder(std::index_sequence<I...>) {
      // Stops at the first input that runs out; the later ones are not advanced in that step.
      return ((++std::get<I>(*its_), std::get<I>(*its_) == std::ranges::end(std::get<I>(owner_->ranges_))) || ...);
    }
    void Advance() {
      if constexpr (Strict) {
        std::apply([](auto&... it) { (++it, ...); }, *its_);
        Check();
      } else {
        done_ = AdvanceInOrder(std::index_sequence_for<Ranges...>{});
      }
    }
    ZipSequence* owner_ = nullptr;
    std::optional<std::tuple<std::ranges::iterator_t<Ranges>...>> its_;
    bool done_ = true;
  };

  Iterator begin() { return Iterator(this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  Selector selector_;
  std::tuple<Ranges&...> ranges_;
};

class IterTools {
 public:
  /// Pairs elements until the shorter input ends. The inputs must outlive the result.
  template <class A, class B, class F>
  static auto Zip(A& first, B& second, F selector) {
    return ZipSequence<false, F, A, B>(std::move(selector), first, second);
  }
  template <class A, class B>
  static auto Zip(A& first, B& second) {
    return Zip(first, second, MakePair{});
  }
  template <class A, class B, class C, class F>
  static auto Zip(A& first, B& second, C& third, F selector) {
    return ZipSequence<false, F, A, B, C>(std::move(selector), first, second, third);
  }
  /// Pairs elements; inputs of different lengths throw `InvalidOperationException`
  /// "The number of items is different" at the step where the shorter one runs out.
  template <class A, class B, class F>
  static auto StrictZip(A& first, B& second, F selector) {
    return ZipSequence<true, F, A, B>(std::move(selector), first, second);
  }
  template <class A, class B>
  static auto StrictZip(A& first, B& second) {
    return StrictZip(first, second, MakePair{});
  }

 private:
  struct MakePair {
    template <class X, class Y>
    auto operator()(X&& x, Y&& y) const {
      return std::pair<std::remove_cvref_t<X>, std::remove_cvref_t<Y>>(std::forward<X>(x), std::forward<Y>(y));
    }
  };
};

}  // namespace foundation
