// The one collection of the game: a singly linked list whose node derives
// from its element and owns the rest of the list. Every list starts with a
// sentinel head node (`isHead` true) that holds no element of its own.
#pragma once

#include <memory>
#include <vector>

template <class T>
class List final : public T {
 public:
  bool isHead = true;
  std::unique_ptr<List> next;  // owns every node behind this one

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() { destroyAfter(); }

  // Links a new node behind the last node of the list that holds this one.
  List* append() {
    List* last = this;
    while (last->next) last = last->next.get();
    last->next = std::make_unique<List>();
    last->next->isHead = false;
    return last->next.get();
  }

  // Links a new node directly behind this one.
  List* pushFront() {
    auto node = std::make_unique<List>();
    node->isHead = false;
    node->next = std::move(next);
    next = std::move(node);
    return next.get();
  }

  // Releases every node behind this one, the last first. Iterative, so that
  // a list of any length (a replay file of any size) cannot exhaust the stack.
  void destroyAfter() {
    if (!next) return;
    std::vector<std::unique_ptr<List>> nodes;
    for (std::unique_ptr<List> node = std::move(next); node;) {
      std::unique_ptr<List> rest = std::move(node->next);
      nodes.push_back(std::move(node));
      node = std::move(rest);
    }
    while (!nodes.empty()) nodes.pop_back();
  }

  // Unlinks the node behind this one and destroys it.
  void removeNext() {
    if (!next) return;
    std::unique_ptr<List> removed = std::move(next);
    next = std::move(removed->next);
  }
};
