#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

// A zero-filled heap array of plain values. It comes from calloc, so pages
// that are never written are never touched: the renderer's work areas are
// sized for the worst case but mostly used in part.
template <typename T>
class ZeroedArray
{
public:
    ZeroedArray() = default;

    void allocate (std::size_t count)
    {
        storage.reset();
        size_ = 0;

        if (count == 0)
            return;

        storage.reset (static_cast<T*> (std::calloc (count, sizeof (T))));
        if (storage == nullptr)
            throw std::bad_alloc();

        size_ = count;
    }

    T* data() noexcept                          { return storage.get(); }
    const T* data() const noexcept              { return storage.get(); }
    std::size_t size() const noexcept           { return size_; }
    bool empty() const noexcept                 { return size_ == 0; }
    T& operator[] (std::size_t i) noexcept      { return storage.get()[i]; }
    const T& operator[] (std::size_t i) const noexcept { return storage.get()[i]; }
    T* begin() noexcept                         { return storage.get(); }
    T* end() noexcept                           { return storage.get() + size_; }

private:
    struct Free { void operator() (T* p) const noexcept { std::free (p); } };
    std::unique_ptr<T, Free> storage;
    std::size_t size_ = 0;
};
