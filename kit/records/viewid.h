#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace mavix {

// One browsable view of the library: a fixed view (Everything, Trash, ...) or a view over one
// list, topic, folder, kind, site, import or folder of an import. Its string form (raw()) keys
// requests, cache files, sort preferences and links; payload strings are kept exactly as given,
// nothing is escaped or normalised.
class ViewID
{
public:
    // In declaration order; the position is part of the hash.
    enum class Case {
        everything,
        recent,
        viewed,
        archived,
        hidden,
        trash,
        list,
        topic,
        folder, // one of the user's own folders, written "mine:"
        kind,
        site,
        imported, // a whole import, written "import:"
        importFolder, // a folder inside an import, written "folder:<import id>/<path>"
    };

    // Everything, the view a fresh window starts on.
    ViewID() = default;

    static ViewID everything() { return ViewID(Case::everything); }
    static ViewID recent() { return ViewID(Case::recent); }
    static ViewID viewed() { return ViewID(Case::viewed); }
    static ViewID archived() { return ViewID(Case::archived); }
    static ViewID hidden() { return ViewID(Case::hidden); }
    static ViewID trash() { return ViewID(Case::trash); }
    static ViewID list(const QString &id) { return ViewID(Case::list, id); }
    static ViewID topic(const QString &id) { return ViewID(Case::topic, id); }
    static ViewID folder(const QString &id) { return ViewID(Case::folder, id); }
    static ViewID kind(const QString &id) { return ViewID(Case::kind, id); }
    static ViewID site(const QString &siteKey) { return ViewID(Case::site, siteKey); }
    static ViewID imported(const QString &importID) { return ViewID(Case::imported, importID); }
    static ViewID importFolder(const QString &importID, const QString &path)
    {
        return ViewID(Case::importFolder, importID, path);
    }

    Case which() const { return m_case; }
    bool isFixed() const { return m_case <= Case::trash; }
    // The list, topic, folder or kind id, the site key, or the import id (also of importFolder);
    // empty for the fixed views.
    const QString &id() const { return m_id; }
    // The folder's path inside its import; empty for every other case.
    const QString &path() const { return m_path; }

    // The string form: "everything", "list:" + id, "mine:" + id, "import:" + id,
    // "folder:" + import id + "/" + path, ...
    QString raw() const;
    // Reads a string form; nothing for a text that is not one.
    static std::optional<ViewID> fromRaw(QStringView raw);

    // The title of the six fixed views; nothing for the views whose titles come from the sidebar.
    std::optional<QString> fixedTitle() const;

    // The keyed JSON form: {"recent": {}}, {"folder": {"_0": "F1"}},
    // {"importFolder": {"importID": "...", "path": "..."}}.
    QJsonObject toJson() const;
    // Throws DecodingError; unless exactly one case key is present the problem is
    // "Invalid number of keys found, expected one.".
    static ViewID decode(const QJsonValue &value, const QString &path = {});

    // The case name used as the JSON key ("importFolder"), not the string form's prefix.
    static QString caseName(Case c);

    friend bool operator==(const ViewID &, const ViewID &) = default;

private:
    explicit ViewID(Case c, QString id = {}, QString path = {})
        : m_case(c)
        , m_id(std::move(id))
        , m_path(std::move(path))
    {
    }

    Case m_case = Case::everything;
    QString m_id;
    QString m_path;
};

size_t qHash(const ViewID &view, size_t seed = 0) noexcept;

} // namespace mavix

template<>
struct std::hash<mavix::ViewID>
{
    size_t operator()(const mavix::ViewID &view) const noexcept { return mavix::qHash(view); }
};
