#pragma once

namespace bent {

// Node of an intrusive circular doubly linked list. A node alone is a ring
// of one; a list is a ring with one node used as its head.
class Circular {
public:
    Circular() : next(this), prev(this) {}
    // A copy is a new ring of one: copying links would corrupt the ring.
    Circular(const Circular&) : next(this), prev(this) {}
    Circular& operator=(const Circular&) { return *this; }
    ~Circular() { removeNode(); }

    // Takes node out of its ring and inserts it just before this node (at
    // the tail, for a list head).
    void insertPrev(Circular* node) {
        if (node == this) return;
        node->removeNode();
        node->next = this;
        node->prev = prev;
        prev->next = node;
        prev = node;
    }

    // Takes node out of its ring and inserts it just after this node.
    void insertNext(Circular* node) {
        if (node == this) return;
        node->removeNode();
        node->prev = this;
        node->next = next;
        next->prev = node;
        next = node;
    }

    // Splices the whole ring that node belongs to in just after this node,
    // node first. The two rings must differ.
    void insertListNext(Circular* node) {
        Circular* last = node->prev;
        Circular* after = next;
        next = node;
        node->prev = this;
        last->next = after;
        after->prev = last;
    }

    void removeNode() {
        next->prev = prev;
        prev->next = next;
        next = this;
        prev = this;
    }

    bool alone() const { return next == this; }

    // Walks the ring once; a debugging aid.
    void assertListOK() const {
        const Circular* n = this;
        do {
            n = n->next;
        } while (n != this);
    }

    Circular* next;
    Circular* prev;
};

// A list of objects of type T that embed a Node (a class derived from
// Circular, so one object can sit in several lists through distinct node
// types).
template <class T, class Node = Circular>
class CircularList {
public:
    CircularList() = default;
    CircularList(const CircularList&) = delete;
    CircularList& operator=(const CircularList&) = delete;

    static Node* nodeOf(T* obj) { return static_cast<Node*>(obj); }
    static T* objectOf(Circular* node) { return static_cast<T*>(static_cast<Node*>(node)); }

    bool empty() const { return head.alone(); }
    T* front() const { return empty() ? nullptr : objectOf(head.next); }
    T* back() const { return empty() ? nullptr : objectOf(head.prev); }
    // The member after obj, or null at the end.
    T* nextOf(T* obj) const {
        Circular* n = nodeOf(obj)->next;
        return n == &head ? nullptr : objectOf(n);
    }

    void pushBack(T* obj) { head.insertPrev(nodeOf(obj)); }
    void pushFront(T* obj) { head.insertNext(nodeOf(obj)); }
    static void remove(T* obj) { nodeOf(obj)->removeNode(); }

    int size() const {
        int n = 0;
        for (const Circular* c = head.next; c != &head; c = c->next) ++n;
        return n;
    }

    class iterator {
    public:
        explicit iterator(Circular* n) : node(n) {}
        T* operator*() const { return objectOf(node); }
        iterator& operator++() {
            node = node->next;
            return *this;
        }
        bool operator!=(const iterator& o) const { return node != o.node; }
        bool operator==(const iterator& o) const { return node == o.node; }

    private:
        Circular* node;
    };

    iterator begin() { return iterator(head.next); }
    iterator end() { return iterator(&head); }

    Circular head;
};

}  // namespace bent
