// The one place that reaches the coroutine library, so a toolchain that only has the experimental
// header can still build the engine.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace wb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace wb::coro
#else
#include <experimental/coroutine>
namespace wb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace wb::coro
#endif
