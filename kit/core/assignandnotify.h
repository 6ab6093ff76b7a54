#pragma once

#include <type_traits>

namespace mavix {

// Stores value into field and emits the object's changed signal when they differ: the setter of
// a property whose NOTIFY signal fires only for a real change. A signal that takes the value is
// given the new one. True when it changed.
template<typename Object, typename T, typename Signal>
bool assignAndNotify(Object *object, T &field, const std::type_identity_t<T> &value, Signal changed)
{
    if (field == value)
        return false;
    field = value;
    if constexpr (std::is_invocable_v<Signal, Object *, const T &>)
        emit(object->*changed)(field);
    else
        emit(object->*changed)();
    return true;
}

} // namespace mavix
