/*
 * Flattens the sidebar record, the folders and the user's open and shut sets into one list of
 * rows. Items picks either the tree or the filter results and appends the footer. Folders, topics
 * and import folders are first converted to a common node type, so one recursive routine draws all
 * three; the filter instead walks every node into entries, matches them and regroups them under
 * captions. Row ids and stops are built in parallel and have to agree, since stopLineID finds a
 * row's id again from its stop alone. Nothing is kept between calls.
 */
#include "appcore/sidebarlines.h"

#include "records/displaytexts.h"
#include "records/tile.h"

#include <algorithm>
#include <cmath>

namespace mavix::SidebarLines {

namespace {

// One node of a folder, topic or import-folder tree, as the tree lines see it.
struct TreeNode
{
    // Becomes part of the row's caret key, so it has to be unique within its tree and stay the
    // same between loads for an opened node to stay open.
    QString id;
    QString name;
    qint64 count = 0;
    Place place;
    QList<TreeNode> children;
};

// Converts the whole tree, closed branches included; which branches show is decided later against
// the open set.
QList<TreeNode> nodes(const QList<Folder> &folders)
{
    QList<TreeNode> result;
    for (const Folder &folder : folders)
        result.append({folder.id, folder.name, folder.count, Place::view(ViewID::folder(folder.id)),
                       nodes(folder.children)});
    return result;
}

QList<TreeNode> nodes(const QList<SidebarTopic> &topics)
{
    QList<TreeNode> result;
    for (const SidebarTopic &topic : topics)
        result.append({topic.id, topic.name, topic.count, Place::view(ViewID::topic(topic.id)),
                       nodes(topic.children)});
    return result;
}

// A folder path is only distinct within its import, so the import's id goes in front. Path
// "Work/Old" in import "7" gets the id "7/Work/Old", and "Work/Old" in import "8" opens and closes
// separately.
QList<TreeNode> nodes(const QList<ImportFolderNode> &folders, const QString &importID)
{
    QList<TreeNode> result;
    for (const ImportFolderNode &folder : folders)
        result.append({importID + QLatin1Char('/') + folder.path, folder.name, folder.count,
                       Place::view(ViewID::importFolder(importID, folder.path)),
                       nodes(folder.children, importID)});
    return result;
}

// The id and the stop come from the same place, which is what lets stopLineID lead from the stop
// back to this row.
SidebarItem placeRow(const Place &place, const QString &label, std::optional<qint64> count)
{
    SidebarItem item;
    item.id = placeID(place);
    item.stop = SidebarStop::place(place);
    item.place = place;
    item.label = label;
    item.count = count;
    return item;
}

SidebarItem viewRow(const ViewID &view, const QString &label, std::optional<qint64> count)
{
    return placeRow(Place::view(view), label, count);
}

// The "t:" prefix is the one stopLineID puts before a toggle's key; change both together.
SidebarItem toggleRow(const QString &key, const QString &label)
{
    SidebarItem item;
    item.id = QStringLiteral("t:") + key;
    item.stop = SidebarStop::toggle(key);
    item.label = label;
    return item;
}

// The "a:" prefix has to match the action case of stopLineID.
SidebarItem actionRow(const QString &name, const QString &label)
{
    SidebarItem item;
    item.id = QStringLiteral("a:") + name;
    item.stop = SidebarStop::action(name);
    item.label = label;
    return item;
}

// Before the first load there is no count at all, which differs from a loaded count of 0. The
// field is passed as a member pointer so that this check is written once.
std::optional<qint64> countOf(const std::optional<Sidebar> &sidebar, qint64 SidebarCounts::*field)
{
    if (!sidebar)
        return std::nullopt;
    return sidebar->counts.*field;
}

// Flattens sibling nodes at `depth` below a parent whose tree-line flags are `parentLines`.
// Top-level nodes take the hue of their name; everything below shares its top node's hue.
void appendTreeRows(QList<SidebarItem> &out, const QList<TreeNode> &siblings, int depth,
                    const QList<bool> &parentLines, std::optional<double> inheritedHue,
                    const QString &prefix, const QSet<QString> &open)
{
    if (siblings.isEmpty())
        return;
    for (qsizetype index = 0; index < siblings.size(); ++index) {
        const TreeNode &node = siblings.at(index);
        // The hue is settled at the first level drawn and handed down, so a whole branch keeps one
        // colour however deep it goes.
        const double hue = inheritedHue.value_or(Tile::hue(node.name));
        SidebarItem item = placeRow(node.place, node.name, node.count);
        // One flag per level below the top, true when another sibling follows at that level. The
        // first of two children under a parent that is itself the last child at depth 1 gets
        // {false, true}: no line continues for the parent, one does for the child. Rows at depth 0
        // have no flags.
        if (depth > 0)
            item.lines = parentLines + QList<bool> {index + 1 < siblings.size()};
        item.dot = SidebarDot::ofTree(hue, depth);
        item.depth = depth;
        item.tree = true;
        item.lineHue = hue;
        // A leaf gets neither key nor caret, so an unset caret means nothing to open, while false
        // means closed.
        if (!node.children.isEmpty()) {
            item.caretKey = prefix + QLatin1Char(':') + node.id;
            item.caret = open.contains(*item.caretKey);
        }
        // The row goes in before its children, which gives depth-first drawing order. The list
        // takes a copy, so the item's flags can still be passed down below.
        out.append(item);
        if (item.caret.value_or(false))
            appendTreeRows(out, node.children, depth + 1, item.lines, hue, prefix, open);
    }
}

QList<SidebarItem> treeRows(const QList<TreeNode> &nodes, int depth, const QString &prefix,
                            const QSet<QString> &open)
{
    QList<SidebarItem> out;
    appendTreeRows(out, nodes, depth, {}, std::nullopt, prefix, open);
    return out;
}

// True only for the three views that sit behind the "more" toggle. Home, Plan, Settings and an
// unset place have no such view and give false.
bool showsMoreViews(const std::optional<Place> &place)
{
    const std::optional<ViewID> view = place ? place->viewID() : std::nullopt;
    if (!view)
        return false;
    return view->which() == ViewID::Case::archived || view->which() == ViewID::Case::hidden
        || view->which() == ViewID::Case::trash;
}

// --- Filter entries ---

void appendEntries(QList<SidebarEntry> &out, const QList<TreeNode> &siblings,
                   const QString &parentPath, const QString &group)
{
    // Visits each node whether or not its branch is open, so the filter also finds rows the tree
    // currently hides. A top-level node's path is its bare name; "Acme" inside "Clients" becomes
    // "Clients / Acme".
    for (const TreeNode &node : siblings) {
        const QString path
            = parentPath.isEmpty() ? node.name : parentPath + QStringLiteral(" / ") + node.name;
        out.append({node.place, node.name, path, group, node.count});
        appendEntries(out, node.children, path, group);
    }
}

// Differs from appendEntries in that the parent path is always put in front: the first level
// already lies below the import's own label.
void appendImportEntries(QList<SidebarEntry> &out, const QList<ImportFolderNode> &folders,
                         const QString &parentPath, const QString &importID, const QString &group)
{
    for (const ImportFolderNode &folder : folders) {
        const QString path = parentPath + QStringLiteral(" / ") + folder.name;
        out.append({Place::view(ViewID::importFolder(importID, folder.path)), folder.name, path,
                    group, folder.count});
        appendImportEntries(out, folder.children, path, importID, group);
    }
}

// The parents of a result: its path less its own name, without the separators at the ends.
std::optional<QString> parentsNote(const SidebarEntry &entry)
{
    // The check on the ending also guarantees that chopping the label's length stays within the
    // path. "Work / Clients / Acme" with the label "Acme" leaves "Work / Clients / ", which the
    // trimming below turns into "Work / Clients".
    QString rest
        = entry.path.endsWith(entry.label) ? entry.path.chopped(entry.label.size()) : entry.path;
    const auto isEdge = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('/');
    };
    qsizetype begin = 0;
    qsizetype end = rest.size();
    while (begin < end && isEdge(rest.at(begin)))
        ++begin;
    while (end > begin && isEdge(rest.at(end - 1)))
        --end;
    // A top-level entry has its label as its whole path, so nothing remains and the row carries no
    // note.
    if (begin == end)
        return std::nullopt;
    return rest.mid(begin, end - begin);
}

} // namespace

QList<SidebarItem> items(const SidebarSource &source)
{
    QList<SidebarItem> lines = sidebarQuery(source.look.filter).isEmpty()
        ? tree(source)
        : filtered(source, source.look.filter);
    return lines + footer();
}

QList<SidebarItem> tree(const SidebarSource &source)
{
    const std::optional<Sidebar> &sidebar = source.sidebar;
    const SidebarLook &look = source.look;
    QList<SidebarItem> out;

    out << placeRow(Place::home(), QStringLiteral("Home"), std::nullopt);
    out << viewRow(ViewID::everything(), QStringLiteral("Everything"),
                   countOf(sidebar, &SidebarCounts::everything));
    out << viewRow(ViewID::recent(), QStringLiteral("Recently added"),
                   countOf(sidebar, &SidebarCounts::recent));
    out << viewRow(ViewID::viewed(), QStringLiteral("Recently viewed"),
                   countOf(sidebar, &SidebarCounts::viewed));

    // Standing in Archive, Hidden or Trash forces the group open even when the stored flag is
    // false, so the current view's row is in the list.
    const bool moreShown = look.showMore || showsMoreViews(source.place);
    // The key must equal SidebarState's moreToggle; any other text would be flipped as a tree
    // group.
    SidebarItem more
        = toggleRow(QStringLiteral("more"),
                    moreShown ? QStringLiteral("Less") : QStringLiteral("Archive, Hidden, Trash"));
    more.expanded = moreShown;
    out << more;
    if (moreShown) {
        out << viewRow(ViewID::archived(), QStringLiteral("Archive"),
                       countOf(sidebar, &SidebarCounts::archived));
        out << viewRow(ViewID::hidden(), QStringLiteral("Hidden"),
                       countOf(sidebar, &SidebarCounts::hidden));
        out << viewRow(ViewID::trash(), QStringLiteral("Trash"),
                       countOf(sidebar, &SidebarCounts::trash));
    }

    // Folders arrive separately from the sidebar record, so this section is built before the check
    // for a loaded sidebar. It also appears with no folders, because the "New folder" row lives in
    // it.
    out << sectionHeader(foldersSection, QStringLiteral("Your folders"), std::nullopt, look.shut);
    if (!look.shut.contains(foldersSection)) {
        out << folderRows(source.folders, look.open);
        out << actionRow(QStringLiteral("newfolder"), QStringLiteral("New folder"));
    }
    // The sections below all read the record. Each is left out entirely, header included, when it
    // has no entries.
    if (!sidebar)
        return out;

    if (!sidebar->lists.isEmpty()) {
        out << sectionHeader(listsSection, QStringLiteral("Lists"), std::nullopt, look.shut);
        if (!look.shut.contains(listsSection)) {
            for (const SidebarList &list : sidebar->lists) {
                SidebarItem item = viewRow(ViewID::list(list.id), list.name, list.count);
                item.dot = SidebarDot::ofIntent(listTone(list.name));
                out << item;
            }
        }
    }
    if (!sidebar->kinds.isEmpty()) {
        out << sectionHeader(kindsSection, QStringLiteral("Kinds"), std::nullopt, look.shut);
        if (!look.shut.contains(kindsSection))
            for (const KindCount &kind : sidebar->kinds)
                out << viewRow(ViewID::kind(kind.id), kind.label, kind.n);
    }
    if (!sidebar->topics.isEmpty()) {
        out << sectionHeader(topicsSection, QStringLiteral("Topics"), QStringLiteral("by Mavix"),
                             look.shut);
        if (!look.shut.contains(topicsSection)) {
            // Counts top-level topics only; nested ones neither use up the limit nor show in the
            // "Show all" number.
            const qsizetype total = sidebar->topics.size();
            // QList::first needs a length no greater than the list's, hence the minimum. With 14
            // topics the short form gives 10 rows and "Show all 14"; with exactly 10 there are 10
            // rows and no toggle.
            out << topicRows(look.showAllTopics
                                 ? sidebar->topics
                                 : sidebar->topics.first(std::min(total, topicsShown)),
                             look.open);
            if (total > topicsShown)
                out << toggleRow(QStringLiteral("topics:all"),
                                 look.showAllTopics
                                     ? QStringLiteral("Show fewer")
                                     : QStringLiteral("Show all ") + QString::number(total));
        }
    }
    if (!sidebar->sites.isEmpty()) {
        out << sectionHeader(sitesSection, QStringLiteral("Sites"), std::nullopt, look.shut);
        if (!look.shut.contains(sitesSection))
            for (const SidebarSite &site : sidebar->sites)
                out << viewRow(ViewID::site(site.siteKey), site.siteKey, site.count);
    }
    if (!sidebar->imports.isEmpty()) {
        out << sectionHeader(importsSection, QStringLiteral("Imports"), std::nullopt, look.shut);
        if (!look.shut.contains(importsSection))
            for (const SidebarImport &import : sidebar->imports)
                out << importRows(import, look.open);
    }
    return out;
}

QList<SidebarItem> filtered(const SidebarSource &source, const QString &typed)
{
    // The entries ignore the open and shut sets, so a match inside a closed folder or a shut
    // section is still listed.
    const QList<SidebarEntry> matches
        = sidebarMatches(typed, entries(source.sidebar, source.folders));
    if (matches.isEmpty()) {
        // The note gets no stop, so stops() passes over it and the keyboard cannot land on it.
        SidebarItem none;
        none.id = QStringLiteral("note:none");
        none.kind = SidebarItem::Kind::note;
        none.label = QStringLiteral("Nothing in the sidebar matches \u201C") + sidebarQuery(typed)
            + QStringLiteral("\u201D.");
        return {none};
    }
    // Captions follow the order in which their groups first occur among the matches, and a group
    // without a match gets no caption.
    QStringList groups;
    for (const SidebarEntry &match : matches)
        if (!groups.contains(match.group))
            groups << match.group;
    QList<SidebarItem> out;
    for (const QString &group : groups) {
        SidebarItem caption;
        caption.id = QStringLiteral("g:") + group;
        caption.kind = SidebarItem::Kind::group;
        caption.label = group;
        out << caption;
        // Going through all matches once per group keeps a group's rows together even if the
        // matches arrive interleaved, and keeps their order within the group.
        for (const SidebarEntry &match : matches) {
            if (match.group != group)
                continue;
            // Results are flat rows without depth or caret; the note with the parents' names tells
            // apart equal names from different branches.
            SidebarItem row = placeRow(match.place, match.label, match.count);
            row.note = parentsNote(match);
            out << row;
        }
    }
    return out;
}

QList<SidebarItem> footer()
{
    QList<SidebarItem> out {
        placeRow(Place::plan(), QStringLiteral("Plan"), std::nullopt),
        placeRow(Place::settings(), QStringLiteral("Settings"), std::nullopt),
        actionRow(QStringLiteral("keys"), QStringLiteral("Keyboard shortcuts"))};
    // Relies on the shortcuts row being last in the list above.
    out.last().hint = QStringLiteral("?");
    for (SidebarItem &item : out)
        item.footer = true;
    return out;
}

QList<SidebarEntry> entries(const std::optional<Sidebar> &sidebar, const QList<Folder> &folders)
{
    QList<SidebarEntry> out;
    const QString library = QStringLiteral("Library");
    // The label doubles as the path, so parentsNote finds no parents for these entries.
    const auto fixed = [&](const ViewID &view, const QString &label, qint64 SidebarCounts::*field) {
        out.append({Place::view(view), label, label, library, countOf(sidebar, field)});
    };
    out.append(
        {Place::home(), QStringLiteral("Home"), QStringLiteral("Home"), library, std::nullopt});
    fixed(ViewID::everything(), QStringLiteral("Everything"), &SidebarCounts::everything);
    fixed(ViewID::recent(), QStringLiteral("Recently added"), &SidebarCounts::recent);
    fixed(ViewID::viewed(), QStringLiteral("Recently viewed"), &SidebarCounts::viewed);
    // These three are entries regardless of the "more" toggle, so typing finds them while the tree
    // hides them.
    fixed(ViewID::archived(), QStringLiteral("Archive"), &SidebarCounts::archived);
    fixed(ViewID::hidden(), QStringLiteral("Hidden"), &SidebarCounts::hidden);
    fixed(ViewID::trash(), QStringLiteral("Trash"), &SidebarCounts::trash);

    // Added before the check for the record, as in the tree, so folders can be found before the
    // first load. The group texts here become the captions in the filter results.
    appendEntries(out, nodes(folders), {}, QStringLiteral("Your folders"));
    if (!sidebar)
        return out;
    for (const SidebarList &list : sidebar->lists)
        out.append({Place::view(ViewID::list(list.id)), list.name, list.name,
                    QStringLiteral("Lists"), list.count});
    for (const KindCount &kind : sidebar->kinds)
        out.append({Place::view(ViewID::kind(kind.id)), kind.label, kind.label,
                    QStringLiteral("Kinds"), kind.n});
    appendEntries(out, nodes(sidebar->topics), {}, QStringLiteral("Topics"));
    for (const SidebarSite &site : sidebar->sites)
        out.append({Place::view(ViewID::site(site.siteKey)), site.siteKey, site.siteKey,
                    QStringLiteral("Sites"), site.count});
    const QString imports = QStringLiteral("Imports");
    for (const SidebarImport &import : sidebar->imports) {
        out.append({Place::view(ViewID::imported(import.id)), import.label, import.label, imports,
                    import.total});
        // Folder paths start with the import's label up to its first comma.
        const QString top = import.label.section(QLatin1Char(','), 0, 0);
        // An import labelled "Safari, 120 links" keeps that full text as its own entry, while its
        // folder "Work" gets the path "Safari / Work" and so the note "Safari".
        appendImportEntries(out, import.folders, top, import.id, imports);
    }
    return out;
}

// All trees share one open set, so each has its own prefix: "f" here, "t" for topics, "if" for
// import folders. A folder and a topic with the same id "5" give "f:5" and "t:5" and open
// independently.
QList<SidebarItem> folderRows(const QList<Folder> &folders, const QSet<QString> &open)
{
    return treeRows(nodes(folders), 0, QStringLiteral("f"), open);
}

QList<SidebarItem> topicRows(const QList<SidebarTopic> &topics, const QSet<QString> &open)
{
    return treeRows(nodes(topics), 0, QStringLiteral("t"), open);
}

// An import without folders is a single row with an icon. One with folders gets a caret and a dot
// instead, followed by its folder rows when its key is in the open set.
QList<SidebarItem> importRows(const SidebarImport &import, const QSet<QString> &open)
{
    SidebarItem item = viewRow(ViewID::imported(import.id), import.label, import.total);
    item.tree = true;
    if (import.folders.isEmpty()) {
        item.icon = importIcon(import.kind);
        return {item};
    }
    item.caretKey = QStringLiteral("imp:") + import.id;
    item.caret = open.contains(*item.caretKey);
    item.dot = SidebarDot::ofTree(importHue, 0);
    QList<SidebarItem> out {item};
    // Starting at depth 1 gives the first folders a tree line below the import's row. No hue is
    // handed down, so each of them takes the hue of its own name.
    if (*item.caret)
        out << treeRows(nodes(import.folders, import.id), 1, QStringLiteral("if"), open);
    return out;
}

// The shut set holds bare keys, while the stop and the id carry "sec:". For "lists" the stop
// toggles "sec:lists" and the id is "t:sec:lists"; SidebarState::toggle strips the prefix again
// before it changes the set.
SidebarItem sectionHeader(const QString &key, const QString &title,
                          const std::optional<QString> &note, const QSet<QString> &shut)
{
    SidebarItem item;
    item.id = QStringLiteral("t:sec:") + key;
    item.kind = SidebarItem::Kind::header;
    item.stop = SidebarStop::toggle(QStringLiteral("sec:") + key);
    item.label = title;
    item.note = note;
    item.expanded = !shut.contains(key);
    return item;
}

// Compares the exact lower-case text. A missing kind and an unknown one both end at the list
// symbol.
QString importIcon(const std::optional<QString> &kind)
{
    const QString k = kind.value_or(QString());
    if (k == QLatin1String("safari"))
        return QStringLiteral("safari");
    if (k == QLatin1String("chrome") || k == QLatin1String("arc") || k == QLatin1String("firefox"))
        return QStringLiteral("globe");
    if (k == QLatin1String("messages"))
        return QStringLiteral("message");
    if (k == QLatin1String("whatsapp"))
        return QStringLiteral("bubble.left");
    return QStringLiteral("list.bullet");
}

QList<SidebarStop> stops(const QList<SidebarItem> &lines)
{
    QList<SidebarStop> out;
    for (const SidebarItem &line : lines)
        if (line.stop)
            out << *line.stop;
    return out;
}

QHash<SidebarStop, QString> carets(const QList<SidebarItem> &lines)
{
    QHash<SidebarStop, QString> out;
    // Section headers and plain toggle rows have a stop but no caret key, so they stay out of the
    // map.
    for (const SidebarItem &line : lines)
        if (line.stop && line.caretKey)
            out.insert(*line.stop, *line.caretKey);
    return out;
}

QString placeID(const Place &place)
{
    switch (place.which()) {
    case Place::Case::home:
        return QStringLiteral("home");
    case Place::Case::settings:
        return QStringLiteral("settings");
    case Place::Case::plan:
        return QStringLiteral("plan");
    case Place::Case::view:
        break;
    }
    // Only the view case reaches this line, which is what makes reading the view without a check
    // valid.
    return place.viewID()->raw();
}

// Has to rebuild exactly the ids that placeRow, toggleRow, actionRow and sectionHeader assign; a
// prefix changed in one place only would leave stops pointing at no row.
QString stopLineID(const SidebarStop &stop)
{
    switch (stop.which()) {
    case SidebarStop::Case::toggle:
        return QStringLiteral("t:") + stop.text();
    case SidebarStop::Case::action:
        return QStringLiteral("a:") + stop.text();
    case SidebarStop::Case::place:
        break;
    }
    return placeID(*stop.placeValue());
}

} // namespace mavix::SidebarLines
