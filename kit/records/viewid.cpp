/*
 * Converts a view between a ViewID, a string such as "list:L1" and a JSON object with one key. A
 * table with a row per case supplies the JSON key, the string prefix and the title of a fixed
 * view. fromRaw trims and splits a string, then leaves a lone word to fixedCase and a word with a
 * value to payloadView, which checks the value by kind. decode finds the case by its JSON key
 * instead and takes the payload as given, without those checks.
 */
#include "viewid.h"

#include "records/jsonreader.h"
#include "records/keyedjson.h"

#include <QHash>

#include <array>

namespace mavix {

namespace {

// The two names of a case can differ, and "folder" stands for different cases: as a JSON key it is
// Case::folder, as a string prefix it is Case::importFolder.
struct CaseInfo
{
    ViewID::Case viewCase;
    const char *name; // JSON key
    const char *prefix; // string form: the fixed word, or the kind word before ":"
    const char *title; // fixed views only
};

// In declaration order, so that the table is indexed by the case.
constexpr std::array<CaseInfo, 13> cases = {{
    {ViewID::Case::everything, "everything", "everything", "Everything"},
    {ViewID::Case::recent, "recent", "recent", "Recently added"},
    {ViewID::Case::viewed, "viewed", "viewed", "Recently viewed"},
    {ViewID::Case::archived, "archived", "archived", "Archive"},
    {ViewID::Case::hidden, "hidden", "hidden", "Hidden"},
    {ViewID::Case::trash, "trash", "trash", "Trash"},
    {ViewID::Case::list, "list", "list", nullptr},
    {ViewID::Case::topic, "topic", "topic", nullptr},
    {ViewID::Case::folder, "folder", "mine", nullptr},
    {ViewID::Case::kind, "kind", "kind", nullptr},
    {ViewID::Case::site, "site", "site", nullptr},
    {ViewID::Case::imported, "imported", "import", nullptr},
    {ViewID::Case::importFolder, "importFolder", "folder", nullptr},
}};

const CaseInfo &infoOf(ViewID::Case c)
{
    // There is no search, so a case added to the enum needs its row at the same position in the
    // table.
    return cases[static_cast<size_t>(c)];
}

const QString viewPayloadKey = QStringLiteral("_0");
const QString importIDKey = QStringLiteral("importID");
const QString pathKey = QStringLiteral("path");

// Import ids are 26 characters of ASCII digits and upper-case letters.
bool isImportID(QStringView text)
{
    if (text.size() != 26)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')))
            return false;
    }
    return true;
}

std::optional<ViewID::Case> fixedCase(QStringView word)
{
    for (const CaseInfo &info : cases) {
        // A title marks a row as fixed. isFixed() decides by position instead, so the rows with
        // titles must be exactly those up to trash.
        if (info.title && word == QLatin1String(info.prefix))
            return info.viewCase;
    }
    return std::nullopt;
}

// The words here repeat the table's prefixes as literals; a prefix changed in one place has to
// change in the other, or raw() writes strings that cannot be read back. A fixed word with a
// value, such as "trash:x", matches nothing here.
std::optional<ViewID> payloadView(QStringView word, QStringView value)
{
    const auto noLeadingSlash = [&](auto make) -> std::optional<ViewID> {
        if (value.startsWith(QLatin1Char('/')))
            return std::nullopt;
        return make(value.toString());
    };
    if (word == u"list")
        return noLeadingSlash(ViewID::list);
    if (word == u"topic")
        return noLeadingSlash(ViewID::topic);
    if (word == u"mine")
        return noLeadingSlash(ViewID::folder);
    if (word == u"kind")
        return noLeadingSlash(ViewID::kind);
    // A site key may begin with a slash, unlike the four kinds above.
    if (word == u"site")
        return ViewID::site(value.toString());
    if (word == u"import") {
        if (!isImportID(value))
            return std::nullopt;
        return ViewID::imported(value.toString());
    }
    if (word == u"folder") {
        // Splits at the first slash, as an import id cannot contain one; with a valid id,
        // "<id>/a/b" gives the path "a/b".
        const qsizetype slash = value.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return std::nullopt;
        const QStringView importID = value.first(slash);
        const QStringView path = value.sliced(slash + 1);
        if (path.isEmpty() || !isImportID(importID))
            return std::nullopt;
        return ViewID::importFolder(importID.toString(), path.toString());
    }
    return std::nullopt;
}

} // namespace

QString ViewID::caseName(Case c)
{
    return QLatin1String(infoOf(c).name);
}

QString ViewID::raw() const
{
    const QLatin1String prefix(infoOf(m_case).prefix);
    if (isFixed())
        return prefix;
    if (m_case == Case::importFolder)
        return prefix + QLatin1Char(':') + m_id + QLatin1Char('/') + m_path;
    return prefix + QLatin1Char(':') + m_id;
}

std::optional<ViewID> ViewID::fromRaw(QStringView raw)
{
    // Trailing slashes never count: "recent/" is "recent".
    while (raw.endsWith(QLatin1Char('/')))
        raw.chop(1);
    // Leading colons are skipped; the kind word runs to the next colon and the value is all the
    // rest, further colons included. An empty value counts as none.
    while (raw.startsWith(QLatin1Char(':')))
        raw = raw.sliced(1);
    if (raw.isEmpty())
        return std::nullopt;
    const qsizetype colon = raw.indexOf(QLatin1Char(':'));
    // No colon, or one at the very end, means there is no value, and only a fixed view can do
    // without one: "recent:" gives recent, while "list:" gives nothing. With "site:a:b" the colon
    // is at 4, so the key is "a:b".
    if (colon < 0 || colon == raw.size() - 1) {
        if (const auto fixed = fixedCase(colon < 0 ? raw : raw.first(colon)))
            return ViewID(*fixed);
        return std::nullopt;
    }
    return payloadView(raw.first(colon), raw.sliced(colon + 1));
}

std::optional<QString> ViewID::fixedTitle() const
{
    if (const char *title = infoOf(m_case).title)
        return QString::fromUtf8(title);
    return std::nullopt;
}

QJsonObject ViewID::toJson() const
{
    QJsonObject payload;
    if (m_case == Case::importFolder) {
        payload.insert(importIDKey, m_id);
        payload.insert(pathKey, m_path);
    } else if (!isFixed()) {
        payload.insert(viewPayloadKey, m_id);
    }
    // A fixed view keeps its payload as an empty object, since the key alone names the case.
    return QJsonObject {{caseName(m_case), payload}};
}

ViewID ViewID::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader outer(value, path);
    QStringList names;
    for (const CaseInfo &info : cases)
        names.append(QLatin1String(info.name));
    // The names were gathered in table order, which is the enum's order, so the index converts
    // straight to a Case.
    const qsizetype index = singleCaseIndex(outer, names);
    const auto found = static_cast<Case>(index);
    const JsonReader payload = outer.object(names.at(index));
    switch (found) {
    case Case::importFolder:
        return importFolder(payload.string(importIDKey), payload.string(pathKey));
    default:
        // Every other case without a title has a single text under "_0", so one line serves lists,
        // topics, folders, kinds, sites and whole imports.
        if (infoOf(found).title)
            return ViewID(found);
        return ViewID(found, payload.string(viewPayloadKey));
    }
}

size_t qHash(const ViewID &view, size_t seed) noexcept
{
    // Uses the three members that operator== compares. The case is needed because a list and a
    // topic may share the same id.
    return qHashMulti(seed, static_cast<int>(view.which()), view.id(), view.path());
}

} // namespace mavix
