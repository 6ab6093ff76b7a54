#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <type_traits>

namespace mavix {

// The last known answer for a key, kept as one JSON file in the folder "MavixCache" that every
// program of the user shares. Entries never expire; readers decide what is fresh enough.
// Nothing here throws: a value that cannot be written, a missing or unreadable file and one that
// does not decode all read as nothing stored. Writes are atomic, so a reader in any process
// sees the old file or the new one, never part of one. The folder is the user's alone (0700,
// mended when an older build left it open) and so is every file written (0600).
class Cache
{
public:
    static inline const QString folderName = QStringLiteral("MavixCache");
    static inline const QString widgetKey = QStringLiteral("widget-recent");

    // The key of a library view's first page: "view-" and the view's raw form.
    static QString viewKey(QStringView viewRaw);

    // The cache folder is base + "/MavixCache", created when missing. Without a base it lies in
    // the app-group folder (MavixConfig::appGroupFolder()).
    explicit Cache(std::optional<QString> base = std::nullopt);

    // The cache folder itself; empty when no folder could be named (the cache then stores
    // nothing).
    QString dir() const { return m_dir; }

    // The file name of a key: every ":" becomes "_", then ".json" is appended. A key holding
    // "/" (the views of import folders) also has "%" written as "%25" and "/" as "%2F", so its
    // file lies in the cache folder like every other one. None for a key no file can be named
    // after (one holding a NUL character).
    static std::optional<QString> fileName(const QString &key);
    std::optional<QString> filePath(const QString &key) const;

    // Stores an object or an array under the key, replacing the earlier entry.
    void write(const QJsonValue &value, const QString &key) const noexcept;
    // The JSON stored under the key; none when missing, unreadable or not JSON.
    std::optional<QJsonValue> read(const QString &key) const noexcept;
    // The entry decoded with decode(json); none when decode throws. A bad file stays in place
    // until the next write of the key replaces it.
    template<typename Decode>
    auto read(const QString &key, Decode decode) const noexcept
        -> std::optional<std::invoke_result_t<Decode, QJsonValue>>
    {
        return decodeEntry(read(key), decode);
    }
    // The entry's bytes as stored, not judged; none when missing or unreadable.
    std::optional<QByteArray> readBytes(const QString &key) const noexcept;
    // The entry decoded straight from its bytes with decode(bytes), for a reader that needs no
    // JSON document first; decode judges the bytes and throws on what it refuses, which reads
    // as nothing stored, as above.
    template<typename Decode>
    auto readBytes(const QString &key, Decode decode) const noexcept
        -> std::optional<std::invoke_result_t<Decode, QByteArray>>
    {
        return decodeEntry(readBytes(key), decode);
    }
    // Removes every entry; the folder exists again afterwards.
    void clearAll() const noexcept;

private:
    template<typename Stored, typename Decode>
    static auto decodeEntry(std::optional<Stored> stored, Decode decode) noexcept
        -> std::optional<std::invoke_result_t<Decode, Stored>>
    {
        if (!stored)
            return std::nullopt;
        try {
            return decode(*stored);
        } catch (...) {
            return std::nullopt;
        }
    }

    QString m_dir;
};

} // namespace mavix
