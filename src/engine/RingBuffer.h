// A fixed number of the latest items: once full, each push takes the oldest item's place (and
// its storage: a pushed item may be assigned over it). Iterates oldest first.
#pragma once

#include <cassert>
#include <cstddef>
#include <iterator>
#include <vector>

namespace Korvel::Engine
{

template <typename T> class RingBuffer
{
public:
    explicit RingBuffer(size_t capacity) : m_Capacity(capacity)
    {
        assert(capacity > 0 && "a ring holds at least one");
    }

    // The slot for a new item at the end: a fresh one while there is room, else the oldest
    // item's, left as it was for the caller to overwrite.
    T& PushSlot()
    {
        if (m_Items.size() < m_Capacity)
        {
            return m_Items.emplace_back();
        }
        T& slot = m_Items[m_First];
        m_First = (m_First + 1) % m_Capacity;
        return slot;
    }
    void Push(T item) { PushSlot() = std::move(item); }

    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    // The i-th item, oldest first.
    const T& operator[](size_t i) const { return m_Items[(m_First + i) % m_Items.size()]; }
    const T& back() const { return (*this)[m_Items.size() - 1]; }
    void clear()
    {
        m_Items.clear();
        m_First = 0;
    }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator(const RingBuffer* ring, size_t index) : m_Ring(ring), m_Index(index) {}
        reference operator*() const { return (*m_Ring)[m_Index]; }
        pointer operator->() const { return &(*m_Ring)[m_Index]; }
        const_iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_Index;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const RingBuffer* m_Ring;
        size_t m_Index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_Items.size()}; }

private:
    size_t m_Capacity;
    size_t m_First = 0; // where the oldest item is, once full
    std::vector<T> m_Items;
};

} // namespace Korvel::Engine
