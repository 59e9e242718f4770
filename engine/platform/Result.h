// A value or an error text, for platform operations that can fail without it being a bug (bad input,
// unreadable files). Callers test it like a bool; nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace wb {

/// Either a value of T or a human-readable error message.
template <class T>
class Result {
  public:
    /// A successful result holding value.
    static Result ok(T value) { return Result(std::move(value), std::string()); }
    /// A failed result carrying message (shown to logs and callers; never empty).
    static Result fail(std::string message) {
        return Result(std::nullopt, message.empty() ? std::string("unknown error") : std::move(message));
    }

    /// True when a value is held.
    explicit operator bool() const { return value_.has_value(); }
    /// True when a value is held.
    bool isOk() const { return value_.has_value(); }
    /// The held value; only valid when isOk().
    const T& value() const& { return *value_; }
    /// The held value, moved out; only valid when isOk().
    T&& value() && { return std::move(*value_); }
    /// The error message; empty when isOk().
    const std::string& error() const { return error_; }

  private:
    Result(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

/// The outcome of an operation that yields nothing but can fail with a message.
class Status {
  public:
    /// Success.
    static Status ok() { return Status(std::string(), true); }
    /// Failure carrying message (never empty).
    static Status fail(std::string message) {
        return Status(message.empty() ? std::string("unknown error") : std::move(message), false);
    }

    /// True on success.
    explicit operator bool() const { return ok_; }
    /// True on success.
    bool isOk() const { return ok_; }
    /// The error message; empty on success.
    const std::string& error() const { return error_; }

  private:
    Status(std::string error, bool ok) : error_(std::move(error)), ok_(ok) {}

    std::string error_;
    bool ok_;
};

}  // namespace wb
