#pragma once

#include "records/jsonreader.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// What every fuzz target shares: properties that stop the run when they fail (libFuzzer then
// keeps the input), and decoding that counts a DecodingError as a clean refusal. Any other
// exception escapes the target, and libFuzzer reports it as a crash.
namespace mavix::fuzz {

inline void require(bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The value decode() gives, or none when it throws DecodingError.
template<typename Decode>
auto decoded(Decode decode) -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// The input as a JSON document, or none when it is not one.
inline std::optional<QJsonValue> json(const QByteArray &body)
{
    return decoded([&] { return parseJson(body); });
}

// A record that decoded must encode to JSON that decodes to the same record (the same JSON
// again, for records that cannot be compared).
template<typename Record>
void requireRoundTrip(const Record &record, const char *what)
{
    const auto again = decoded([&] { return Record::decode(record.toJson()); });
    require(again.has_value(), what);
    if constexpr (std::equality_comparable<Record>)
        require(*again == record, what);
    else
        require(again->toJson() == record.toJson(), what);
}

} // namespace mavix::fuzz
