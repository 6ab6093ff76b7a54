#pragma once

#include <QHashFunctions>

#include <optional>

namespace mavix {

// Hashing for records whose equality takes every field: each field is folded into the seed in
// declaration order. An absent optional hashes differently from any present value, so hashing
// agrees with equality where "absent" equals only "absent".
template<typename T>
size_t hashField(size_t seed, const T &value)
{
    return qHashMulti(seed, value);
}

template<typename T>
size_t hashField(size_t seed, const std::optional<T> &value)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

template<typename... Fields>
size_t hashFields(size_t seed, const Fields &...fields)
{
    ((seed = hashField(seed, fields)), ...);
    return seed;
}

} // namespace mavix
