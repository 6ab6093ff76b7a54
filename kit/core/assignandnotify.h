#pragma once

namespace mavix {

// Stores value into field and emits the object's changed signal when they differ: the setter of
// a property whose NOTIFY signal fires only for a real change. True when it changed.
template<typename Object, typename T, typename Signal>
bool assignAndNotify(Object *object, T &field, const T &value, Signal changed)
{
    if (field == value)
        return false;
    field = value;
    emit(object->*changed)();
    return true;
}

} // namespace mavix
