#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace mavix {

// What one request awaited by a task of the app model came to, judged against the session the
// task began in (AppModel::settle). Exactly one holds: the answer came, the request failed, or
// the reply was dropped because the model went or the session changed while the task waited;
// a dropped reply carries neither answer nor failure, and the task may write nothing.
template<typename T>
struct Reply
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value;
    std::exception_ptr failure;
    bool dropped = false;

    bool answered() const { return value.has_value(); }
    bool failed() const { return failure != nullptr; }
};

} // namespace mavix
