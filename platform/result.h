#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// What a step gives back: its value, or the reason it could not give one. The one shape of
// every failure below the window (platform/, lookup/, net/, batch/), made after C++23's
// std::expected so that it can give way to it. A reason is the words the user reads, as the
// messages put them, unless a step needs its caller to tell failures apart (FileError).
namespace phrasecount {

template <class E>
struct Failure {
    E reason;
};

// What a step returns when it fails: `return Fail("It belongs to another user");`.
inline Failure<std::string> Fail(std::string reason) { return {std::move(reason)}; }
template <class E>
requires(!std::is_convertible_v<E, std::string>) Failure<E> Fail(E reason) {
    return {std::move(reason)};
}

namespace detail {
template <class U>
inline constexpr bool kIsFailure = false;
template <class E>
inline constexpr bool kIsFailure<Failure<E>> = true;
}  // namespace detail

template <class T, class E = std::string>
class [[nodiscard]] Result {
  public:
    template <class U = T>
    requires std::is_constructible_v<T, U&&> &&(!detail::kIsFailure<std::remove_cvref_t<U>>)&&(
        !std::is_same_v<std::remove_cvref_t<U>, Result>)Result(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class F>
    requires std::is_constructible_v<E, F&&> Result(Failure<F> failure)
        : state_(std::in_place_index<1>, std::move(failure.reason)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // The value; asked of a failure, they throw std::bad_variant_access.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The reason; asked of a value, they throw std::bad_variant_access.
    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, E> state_;
};

// A step that gives nothing back but whether it worked.
template <class E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    template <class F>
    requires std::is_constructible_v<E, F&&> Result(Failure<F> failure)
        : reason_(std::in_place, std::move(failure.reason)) {}

    bool has_value() const { return !reason_.has_value(); }
    explicit operator bool() const { return has_value(); }

    // Asked of a success, they throw std::bad_optional_access.
    E& error() & { return reason_.value(); }
    const E& error() const& { return reason_.value(); }
    E&& error() && { return std::move(reason_).value(); }

  private:
    std::optional<E> reason_;
};

}  // namespace phrasecount
