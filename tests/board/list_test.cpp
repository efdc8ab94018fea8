/*
 * Checks a linked list in which each node owns the next one and the first node is a head that does
 * not count as an element. Elements carry a tag, read back by walking from the head or recorded by
 * the destructor to show the order of release.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/list.h"

namespace {

// An element that records the order in which nodes are destroyed.
std::vector<int>* destroyed = nullptr;
struct Tagged {
  int tag = 0;
  ~Tagged() {
    // Tag 0 is never recorded, which keeps untagged nodes such as the head out of the order.
    if (destroyed && tag) destroyed->push_back(tag);
  }
};

std::vector<int> tags(List<Tagged>& head) {
  std::vector<int> out;
  for (List<Tagged>* n = head.next.get(); n; n = n->next.get()) out.push_back(n->tag);
  return out;
}

TEST(List, FreshNodeIsAnEmptyListWithHead) {
  List<Tagged> head;
  EXPECT_TRUE(head.isHead);
  EXPECT_EQ(head.next, nullptr);
  head.destroyAfter();  // nothing to do
  EXPECT_EQ(head.next, nullptr);
}

TEST(List, AppendFromAnyNodeAddsAtTheEnd) {
  List<Tagged> head;
  List<Tagged>* first = head.append();
  first->tag = 1;
  head.append()->tag = 2;
  List<Tagged>* third = first->append();  // from a middle node
  third->tag = 3;
  EXPECT_FALSE(third->isHead);
  EXPECT_EQ(tags(head), (std::vector<int>{1, 2, 3}));
}

TEST(List, PushFrontLinksDirectlyBehindTheNode) {
  List<Tagged> head;
  head.pushFront()->tag = 1;  // empty list: one element
  EXPECT_EQ(tags(head), (std::vector<int>{1}));
  head.pushFront()->tag = 2;  // comes first
  EXPECT_EQ(tags(head), (std::vector<int>{2, 1}));
  head.next->pushFront()->tag = 3;  // behind a middle node
  EXPECT_EQ(tags(head), (std::vector<int>{2, 3, 1}));
}

TEST(List, DestroyAfterReleasesFromTheLastBackwards) {
  std::vector<int> order;
  destroyed = &order;
  {
    List<Tagged> head;
    for (int i = 1; i <= 3; ++i) head.append()->tag = i;
    head.destroyAfter();
    EXPECT_EQ(head.next, nullptr);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  }
  // The order vector is about to go out of scope, so recording must stop here or later destructors
  // would write through a dangling pointer.
  destroyed = nullptr;
}

TEST(List, VeryLongListIsReleasedWithoutDeepRecursion) {
  List<Tagged> head;
  List<Tagged>* last = &head;
  // Appending through the last node avoids a walk along the list for each of the million nodes. If
  // every node simply destroyed its successor, the release would nest a million calls and could
  // exhaust the stack.
  for (int i = 0; i < 1000000; ++i) last = last->append();
  head.destroyAfter();
  EXPECT_EQ(head.next, nullptr);
}

}  // namespace
