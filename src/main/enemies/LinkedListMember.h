#pragma once

#include <cstdint>

namespace game {

// Keeps every live T in one intrusive list, newest first, so that each
// member of a flock can visit all the others. T derives from
// LinkedListMember<T>; each T has its own list.
//
// Settled here:
// - A member cannot be copied or moved: a copy would share the links.
// - A walk must not delete members (handlers only push missions, so a
//   defeat is carried out later by the dispatch).
template <typename T>
class LinkedListMember {
public:
    LinkedListMember() : m_previous(nullptr), m_next(s_head) {
        if (m_next != nullptr) m_next->m_previous = this;
        s_head = this;
        ++s_count;
    }
    LinkedListMember(const LinkedListMember&) = delete;
    LinkedListMember& operator=(const LinkedListMember&) = delete;
    virtual ~LinkedListMember() {
        if (m_previous != nullptr) m_previous->m_next = m_next;
        if (m_next != nullptr) m_next->m_previous = m_previous;
        if (s_head == this) s_head = m_next;
        --s_count;
    }

    // The newest T, null when there is none.
    static T* head() { return s_head != nullptr ? static_cast<T*>(s_head) : nullptr; }
    static int32_t count() { return s_count; }
    // The next older T, null after the oldest.
    T* next() const { return m_next != nullptr ? static_cast<T*>(m_next) : nullptr; }

private:
    LinkedListMember* m_previous;
    LinkedListMember* m_next;
    static LinkedListMember* s_head;
    static int32_t s_count;
};

template <typename T>
LinkedListMember<T>* LinkedListMember<T>::s_head = nullptr;
template <typename T>
int32_t LinkedListMember<T>::s_count = 0;

}  // namespace game
