#pragma once

#include <algorithm>

// Owned array of blocks, least significant first, the storage behind the
// big-number classes. Assignment grows the array only when it is too small
// and never shrinks it.
template <class Blk>
class NumberlikeArray
{
public:
    typedef unsigned int Index;
    static const unsigned int N = 8 * sizeof(Blk); // bits per block

    NumberlikeArray() = default;
    explicit NumberlikeArray(Index capacity)
        : m_capacity(capacity)
        , m_blocks(capacity > 0 ? new Blk[capacity] : nullptr)
    {
    }
    NumberlikeArray(const Blk* blocks, Index length)
        : NumberlikeArray(length)
    {
        m_length = length;
        std::copy(blocks, blocks + length, m_blocks);
    }
    NumberlikeArray(const NumberlikeArray& x)
        : NumberlikeArray(x.m_blocks, x.m_length)
    {
    }
    NumberlikeArray(NumberlikeArray&& x) noexcept
        : m_capacity(x.m_capacity)
        , m_length(x.m_length)
        , m_blocks(x.m_blocks)
    {
        x.m_capacity = 0;
        x.m_length = 0;
        x.m_blocks = nullptr;
    }
    ~NumberlikeArray() { delete[] m_blocks; }

    NumberlikeArray& operator=(const NumberlikeArray& x)
    {
        if (this == &x)
            return *this;
        allocate(x.m_length);
        m_length = x.m_length;
        std::copy(x.m_blocks, x.m_blocks + x.m_length, m_blocks);
        return *this;
    }
    NumberlikeArray& operator=(NumberlikeArray&& x) noexcept
    {
        if (this != &x) {
            std::swap(m_capacity, x.m_capacity);
            std::swap(m_length, x.m_length);
            std::swap(m_blocks, x.m_blocks);
        }
        return *this;
    }

    // Room for at least `capacity` blocks; the old contents are dropped.
    void allocate(Index capacity)
    {
        if (capacity <= m_capacity)
            return;
        Blk* blocks = new Blk[capacity];
        delete[] m_blocks;
        m_blocks = blocks;
        m_capacity = capacity;
    }
    // Room for at least `capacity` blocks, keeping the blocks in use.
    void allocateAndCopy(Index capacity)
    {
        if (capacity <= m_capacity)
            return;
        Blk* blocks = new Blk[capacity];
        std::copy(m_blocks, m_blocks + m_length, blocks);
        delete[] m_blocks;
        m_blocks = blocks;
        m_capacity = capacity;
    }

    Index getCapacity() const { return m_capacity; }
    Index getLength() const { return m_length; }
    Blk getBlock(Index i) const { return m_blocks[i]; }
    bool isEmpty() const { return m_length == 0; }

    bool operator==(const NumberlikeArray& x) const
    {
        return m_length == x.m_length && std::equal(m_blocks, m_blocks + m_length, x.m_blocks);
    }
    bool operator!=(const NumberlikeArray& x) const { return !operator==(x); }

protected:
    Index m_capacity = 0;
    Index m_length = 0;
    Blk* m_blocks = nullptr;
};
