/*
 * Checks the collection helpers: zipping, splitting, inserting, guarded iteration, map and queue
 * access, and random picks. An iterator that counts its steps shows how far Zip moves each input,
 * which the results alone would not reveal. The random helpers are tested by size, content and
 * many repeated draws, as no seed is set.
 */
#include "foundation/utils/Collections.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace foundation;

// A forward range that counts how often its iterator was advanced.
struct CountingRange {
  std::vector<int> items;
  // Total over all iterators of this range, since each of them holds a pointer to it.
  int advances = 0;
  struct Iterator {
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    const std::vector<int>* items = nullptr;
    std::size_t index = 0;
    // A pointer and not a count, so that copies of the iterator add to the same total.
    int* advances = nullptr;
    int operator*() const { return (*items)[index]; }
    Iterator& operator++() {
      ++index;
      ++*advances;
      return *this;
    }
    // Steps through the prefix form, so a postfix step is counted once and not twice.
    Iterator operator++(int) {
      auto copy = *this;
      ++*this;
      return copy;
    }
    // Looks at the position alone, which is enough for iterators of the same range.
    bool operator==(const Iterator& o) const { return index == o.index; }
  };
  Iterator begin() { return {&items, 0, &advances}; }
  Iterator end() { return {&items, items.size(), &advances}; }
};

TEST(CollectionsTest, ZipStopsAtTheShorterInputWithoutReadingPastIt) {
  CountingRange first{{1, 2, 3}}, second{{10, 20, 30, 40, 50}};
  std::vector<int> sums;
  for (int s : IterTools::Zip(first, second, [](int a, int b) { return a + b; })) sums.push_back(s);
  EXPECT_EQ(sums, (std::vector<int>{11, 22, 33}));
  // After the third pair the first input makes its third step and reaches its end. Zip stops
  // there, so the second input has moved just twice, from 10 to 20 to 30.
  EXPECT_EQ(first.advances, 3);
  EXPECT_EQ(second.advances, 2);  // not advanced in the step where the first ran out

  std::vector<std::string> names{"a", "b"};
  std::vector<int> numbers{1, 2, 3};
  std::vector<char> letters{'x', 'y', 'z'};
  std::vector<std::string> triple;
  // With three inputs the shortest still decides: names has two entries, so 3 and 'z' are left
  // unused.
  for (auto s : IterTools::Zip(names, numbers, letters,
                               [](const std::string&n, int i, char c) { return n + std::to_string(i) + c; }))
    triple.push_back(s);
  EXPECT_EQ(triple, (std::vector<std::string>{"a1x", "b2y"}));
  std::vector<std::pair<std::string, int>> pairs;
  for (auto p : IterTools::Zip(names, numbers)) pairs.push_back(p);
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
}

// StrictZip finds a difference in length only on reaching the end of an input. The caller has
// therefore already received the matching pairs when the exception comes: lengths 3 and 5 give
// three pairs and then the throw.
TEST(CollectionsTest, StrictZipYieldsEveryPairThenRejectsUnequalLengths) {
  struct Case {
    std::vector<int> first, second;
    // Number of pairs seen before the end or the exception. It is 0 for an empty input against one
    // item, which still throws.
    std::size_t yielded;
    bool throws;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3, 4, 5}, 3, true},
      {{1, 2, 3, 4, 5}, {1, 2, 3}, 3, true},
      {{}, {}, 0, false},
      {{}, {1}, 0, true},
      {{1, 2}, {3, 4}, 2, false},
  };
  for (const auto& c : cases) {
    auto a = c.first;
    auto b = c.second;
    std::vector<std::pair<int, int>> seen;
    bool threw = false;
    try {
      for (auto p : IterTools::StrictZip(a, b)) seen.push_back(p);
    } catch (const InvalidOperationException& e) {
      threw = true;
      EXPECT_STREQ(e.what(), "The number of items is different");
    }
    EXPECT_EQ(seen.size(), c.yielded);
    EXPECT_EQ(threw, c.throws);
  }
}

TEST(CollectionsTest, ListHelpersAtTheirEdges) {
  auto [even, odd] = EnumerableExtension::Split(std::vector<int>{1, 2, 3, 4}, [](int v) { return v % 2 == 0; });
  EXPECT_EQ(even, (std::vector<int>{2, 4}));
  EXPECT_EQ(odd, (std::vector<int>{1, 3}));

  struct InsertCase {
    int index;
    std::vector<int> expected;
  };
  // Indexes 0 and 2 insert before that position. The values -1, 3 and 7 all append, so an index
  // out of range does not lose the item.
  for (const auto& c : {InsertCase{3, {1, 2, 3, 9}}, InsertCase{-1, {1, 2, 3, 9}}, InsertCase{0, {9, 1, 2, 3}},
                        InsertCase{2, {1, 2, 9, 3}}, InsertCase{7, {1, 2, 3, 9}}}) {
    std::vector<int> list{1, 2, 3};
    ListExtension::TryInsert(list, 9, c.index);
    EXPECT_EQ(list, c.expected) << c.index;
  }

  // The predicate accepts everything, so -1 can come only from the list being empty.
  EXPECT_EQ(ListExtensions::FirstIndex(std::vector<int>{}, [](int) { return true; }), -1);
  // Both later items match, and the lower index wins.
  EXPECT_EQ(ListExtensions::FirstIndex(std::vector<int>{1, 4, 4}, [](int v) { return v == 4; }), 1);

  std::vector<int> source{1, 2};
  auto snapshot = EnumerableExtension::ToReadOnlyCollection(source);
  // Changing the source after the call shows that the collection holds its own copy.
  source.push_back(3);
  EXPECT_EQ(*snapshot, (std::vector<int>{1, 2}));
}

// The action runs for 1, appends an item, and the change is noticed before the second item is
// visited, hence one visit. Going on would be unsound, as push_back may move the elements and
// leave iterators dangling.
TEST(CollectionsTest, ForEachOverAListThatTheActionChangesThrows) {
  std::vector<int> list{1, 2, 3};
  int visited = 0;
  EXPECT_THROW(ListExtensions::ForEach(list,
                                       [&](int v) {
                                         ++visited;
                                         if (v == 1) list.push_back(4);
                                       }),
               InvalidOperationException);
  EXPECT_EQ(visited, 1);
  std::vector<int> removing{1, 2, 3};
  // Shrinking the list counts as a change just as growing does.
  EXPECT_THROW(ListExtensions::ForEach(removing, [&](int) { removing.pop_back(); }), InvalidOperationException);
  std::vector<int> doubled{1, 2, 3};
  ListExtensions::ForEach(doubled, [](int& v) { v *= 2; });  // changing values in place is fine
  EXPECT_EQ(doubled, (std::vector<int>{2, 4, 6}));

  std::vector<std::pair<std::string, int>> pairs{{"a", 1}, {"b", 2}};
  std::string joined;
  // Each pair is unpacked into two arguments for the action.
  TupleExtensions::ForEach(pairs, [&](const std::string& k, int v) { joined += k + std::to_string(v); });
  EXPECT_EQ(joined, "a1b2");
}

TEST(CollectionsTest, MapAndQueueHelpers) {
  std::map<std::string, int> map{{"a", 1}};
  int calls = 0;
  EXPECT_EQ(DictionaryExtensions::GetOrAdd(map, std::string("a"), [&] { return ++calls; }), 1);
  // The factory runs only for a missing key: calls goes from 0 to 1 and the value is 1 + 10 = 11.
  // Had the lookup of "a" run its factory, this would give 12.
  EXPECT_EQ(DictionaryExtensions::GetOrAdd(map, std::string("b"), [&] { return ++calls + 10; }), 11);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(map.at("b"), 11);

  const std::map<std::string, int>* none = nullptr;
  // A null source yields an empty map and is not an error.
  EXPECT_TRUE(DictionaryExtension::Copy(none).empty());
  auto copy = DictionaryExtension::Copy(&map);
  map["a"] = 5;
  EXPECT_EQ(copy.at("a"), 1);

  std::queue<std::shared_ptr<int>> queue;
  // pop on an empty std::queue is undefined, so the helper has to test for emptiness and return a
  // null pointer here.
  EXPECT_EQ(CollectionExtensions::DequeueOrDefault(queue), nullptr);
  EXPECT_TRUE(queue.empty());
  queue.push(std::make_shared<int>(3));
  EXPECT_EQ(*CollectionExtensions::DequeueOrDefault(queue), 3);
  EXPECT_TRUE(queue.empty());
}

TEST(CollectionsTest, RandomPicksKeepTheirContracts) {
  const std::vector<std::string> aab{"a", "a", "b"};
  // Slot 0 is set when "a" comes first and slot 1 when "b" does.
  bool sawBothOrders[2] = {false, false};
  for (int i = 0; i < 200; ++i) {
    auto picked = ListExtension::PickRandomOrDefault(aab, 3, std::string("d"));
    ASSERT_EQ(picked.size(), 2u);  // duplicates collapse; no padding as the source is not shorter
    EXPECT_EQ(std::set<std::string>(picked.begin(), picked.end()), (std::set<std::string>{"a", "b"}));
    sawBothOrders[picked[0] == "a" ? 0 : 1] = true;
  }
  // With even odds, 200 draws miss one of the two orders with a probability of 2 in 2^200, so a
  // failure here points to a fixed order.
  EXPECT_TRUE(sawBothOrders[0] && sawBothOrders[1]);

  // One item is fewer than the three asked for, so the default joins the result. Comparing as sets
  // leaves open how often "d" occurs.
  auto padded = ListExtension::PickRandomOrDefault(std::vector<std::string>{"x"}, 3, std::string("d"));
  EXPECT_EQ(std::set<std::string>(padded.begin(), padded.end()), (std::set<std::string>{"x", "d"}));
  EXPECT_EQ(ListExtension::PickRandomOrDefault(std::vector<std::string>{}, 3, std::string("d")),
            std::vector<std::string>{"d"});
  EXPECT_EQ(ListExtension::PickRandomOrDefault(std::vector<std::string>{}, std::string("d")), "d");
  // Without a given default the result is a value-initialised int, which is 0.
  EXPECT_EQ(ListExtension::PickRandomOrDefault(std::vector<int>{}), 0);

  // The variant without a default has nothing to return for an empty source, so it throws.
  EXPECT_THROW(ListExtension::PickRandom(std::vector<int>{}), InvalidOperationException);
  // Asking for more than there is gives what there is, without padding.
  EXPECT_EQ(ListExtension::PickRandom(std::vector<int>{1, 2}, 5).size(), 2u);
  auto shuffled = ListExtension::ShuffleSource(std::vector<int>{1, 1, 2, 3});
  // The order is random by design, so both sides are compared sorted. This still catches a lost or
  // doubled item.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, (std::vector<int>{1, 1, 2, 3}));  // duplicates stay

  // Every value of a distinct source comes up as the single pick.
  std::set<int> seen;
  // At equal odds the chance that 300 draws miss one of three values is far below one in a
  // billion.
  for (int i = 0; i < 300; ++i) seen.insert(ListExtension::PickRandom(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

}  // namespace
