#pragma once
// Private implementation holder and non-copyable base, used at library boundaries.

#include <memory>
#include <utility>

namespace etl::utils {

// Owns one heap-allocated implementation object. The implementation type may be
// incomplete where the holder is declared; define the owner's destructor (and moves)
// where Impl is complete.
template <class Impl>
class pimpl {
public:
    template <class... Args>
    explicit pimpl(Args&&... args) : m_impl(std::make_unique<Impl>(std::forward<Args>(args)...))
    {
    }
    pimpl(const pimpl& other) : m_impl(other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr) {}
    pimpl(pimpl&&) noexcept = default;
    pimpl& operator=(const pimpl& other)
    {
        if (this != &other) {
            m_impl = other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr;
        }
        return *this;
    }
    pimpl& operator=(pimpl&&) noexcept = default;
    ~pimpl() = default;

    Impl* operator->() noexcept { return m_impl.get(); }
    const Impl* operator->() const noexcept { return m_impl.get(); }
    Impl& operator*() noexcept { return *m_impl; }
    const Impl& operator*() const noexcept { return *m_impl; }
    Impl* get() noexcept { return m_impl.get(); }
    const Impl* get() const noexcept { return m_impl.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_impl); }

private:
    std::unique_ptr<Impl> m_impl;
};

class noncopyable {
protected:
    noncopyable() = default;
    ~noncopyable() = default;

public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

} // namespace etl::utils
