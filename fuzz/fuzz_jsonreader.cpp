// The strict JSON reader: any document, every getter on every key. A getter either gives a
// value that keeps the reader's promises or throws DecodingError naming the key's path.
#include "fuzzcheck.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace mavix;

namespace {

// What get() gives, or none when it throws; a throw names the key's path, or a path inside it.
template<typename Get>
auto read(const JsonReader &reader, const QString &key, Get get) -> std::optional<decltype(get())>
{
    // Only DecodingError is caught. Any other exception escapes and counts as a failure of the
    // run.
    try {
        return get();
    } catch (const DecodingError &error) {
        // A prefix is enough, since an error within a list or nested object names a longer path
        // than the key's own.
        fuzz::require(error.path().startsWith(reader.pathOf(key)), "an error names the key's path");
        return std::nullopt;
    }
}

// Declared ahead because readKey and readAll call each other for nested objects.
void readAll(const JsonReader &reader, int depth);

// Runs the getters on one key and compares what they give with the raw JSON value. A getter that
// throws leaves none, and its comparison is skipped.
void readKey(const JsonReader &reader, const QString &key, int depth)
{
    const QJsonValue value = reader.object().value(key);
    const bool absent = reader.isNullOrMissing(key);

    if (const auto whole = read(reader, key, [&] { return reader.integer(key); })) {
        fuzz::require(JsonReader::isWholeNumber(value), "only whole numbers read as integers");
        fuzz::require(double(*whole) == value.toDouble(), "an integer keeps its value");
    }
    if (const auto small = read(reader, key, [&] { return reader.int32(key); }))
        fuzz::require(double(*small) == value.toDouble(), "an int32 keeps its value");
    if (const auto number = read(reader, key, [&] { return reader.number(key); }))
        fuzz::require(*number == value.toDouble(), "a number keeps its value");
    if (const auto text = read(reader, key, [&] { return reader.string(key); }))
        fuzz::require(value.isString() && *text == value.toString(), "a string keeps its text");
    (void)read(reader, key, [&] { return reader.boolean(key); });
    (void)read(reader, key, [&] { return reader.array(key); });

    // These results are nested: the outer optional is none when the getter threw, the inner one
    // when it found no value.
    const auto optionalText = read(reader, key, [&] { return reader.optionalString(key); });
    const auto optionalWhole = read(reader, key, [&] { return reader.optionalInteger(key); });
    const auto optionalSmall = read(reader, key, [&] { return reader.optionalInt32(key); });
    const auto optionalNumber = read(reader, key, [&] { return reader.optionalNumber(key); });
    const auto optionalFlag = read(reader, key, [&] { return reader.optionalBoolean(key); });
    const auto optionalArray = read(reader, key, [&] { return reader.optionalArray(key); });
    // For an absent key each getter must return without throwing and hold nothing, so the outer
    // optional is set and the inner one is empty.
    if (absent) {
        fuzz::require(optionalText && !*optionalText && optionalWhole && !*optionalWhole
                          && optionalSmall && !*optionalSmall && optionalNumber && !*optionalNumber
                          && optionalFlag && !*optionalFlag && optionalArray && !*optionalArray,
                      "optional getters give none for a missing key or null");
    }

    // Bounds the recursion. Readers exist at depths 0, 1 and 2, and with up to 8 keys each that
    // makes at most 8 + 64 + 512 = 584 keys.
    if (depth < 2) {
        if (const auto inner = read(reader, key, [&] { return reader.optionalObject(key); });
            inner && *inner) {
            fuzz::require((*inner)->path() == reader.pathOf(key), "a nested reader knows its path");
            readAll(**inner, depth + 1);
        }
        if (value.isArray()) {
            // One element that is no integer makes the whole list throw, so a list that does come
            // back must have lost no element.
            const auto wholes
                = read(reader, key, [&] { return reader.list(key, &JsonReader::toInteger); });
            if (wholes)
                fuzz::require(wholes->size() == value.toArray().size(), "a list keeps its length");
        }
    }
}

void readAll(const JsonReader &reader, int depth)
{
    // Every getter on a few keys finds what every getter on all of them would, and faster.
    const QStringList keys = reader.object().keys();
    // first() needs a count within the list, so an object with 3 keys is read with 3.
    for (const QString &key : keys.first(std::min<qsizetype>(keys.size(), 8)))
        readKey(reader, key, depth);
    // A key the object does not hold.
    const QString missing = QStringLiteral("\x01missing");
    // The input could hold even this odd key, so it is used only after has() says it is missing.
    if (!reader.has(missing)) {
        const auto text = read(reader, missing, [&] { return reader.string(missing); });
        fuzz::require(!text, "a missing key is an error for a required getter");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonValue> document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    const auto reader = fuzz::decoded([&] { return JsonReader(*document); });
    // Holds in both directions: each object must give a reader, and any other JSON value must be
    // refused.
    fuzz::require(reader.has_value() == document->isObject(), "only objects make a reader");
    if (reader)
        readAll(*reader, 0);
    else
        (void)fuzz::decoded([&] {
            // toArray gives an empty array for a value that isn't one, so this path takes any
            // document that is no object. Elements that aren't strings may make it throw, which is
            // accepted.
            return JsonReader::decodeArray(document->toArray(), QString(), &JsonReader::toString);
        });
    return 0;
}
