/*
 * Turns a snapshot of the sidebar's data and look into one flat list of rows. An empty filter
 * query gives the tree, any other the grouped matches, and the footer follows either way. Folders,
 * topics and import folders become TreeNodes, which are flattened depth first, going below a node
 * only when its caret key is in the open set. The filter searches a separate, complete list of
 * entries, so closed branches can still match. Each row's id agrees with what stopLineID derives
 * from its stop, which lets keyboard stops be matched back to rows. Nothing here keeps state
 * between calls.
 */
#include "core/sidebarlines.h"

#include "records/displaytexts.h"
#include "records/tile.h"

#include <algorithm>
#include <cmath>

namespace mavix::SidebarLines {

namespace {

// One node of a folder, topic or import-folder tree, as the tree lines see it.
struct TreeNode
{
    // Goes into the caret key, so it must be unique within its kind of tree.
    QString id;
    QString name;
    qint64 count = 0;
    Place place;
    QList<TreeNode> children;
};

// Copies the whole tree, closed branches included; what is open is decided later, when the rows
// are made.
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

QList<TreeNode> nodes(const QList<ImportFolderNode> &folders, const QString &importID)
{
    QList<TreeNode> result;
    // A path is only unique within its import, so the import's id goes in front: path "Work/Notes"
    // in import "i1" becomes "i1/Work/Notes", and the same path in "i2" keeps its own caret state.
    for (const ImportFolderNode &folder : folders)
        result.append({importID + QLatin1Char('/') + folder.path, folder.name, folder.count,
                       Place::view(ViewID::importFolder(importID, folder.path)),
                       nodes(folder.children, importID)});
    return result;
}

// The id comes from placeID, as in stopLineID; changing one without the other would break the
// match between a stop and its row.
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

SidebarItem toggleRow(const QString &key, const QString &label)
{
    SidebarItem item;
    // The "t:" and "a:" prefixes keep toggles and actions apart when both use the same word, and
    // stopLineID builds the same ids.
    item.id = QStringLiteral("t:") + key;
    item.stop = SidebarStop::toggle(key);
    item.label = label;
    return item;
}

SidebarItem actionRow(const QString &name, const QString &label)
{
    SidebarItem item;
    item.id = QStringLiteral("a:") + name;
    item.stop = SidebarStop::action(name);
    item.label = label;
    return item;
}

std::optional<qint64> countOf(const std::optional<Sidebar> &sidebar, qint64 SidebarCounts::*field)
{
    // Until the sidebar has loaded the count is absent, not 0, so unknown is not taken for empty.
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
        const double hue = inheritedHue.value_or(Tile::hue(node.name));
        SidebarItem item = placeRow(node.place, node.name, node.count);
        // One flag per level, true while another sibling follows at that level. The second of
        // three children of a top node gets {true}, the third {false}, and an only child below
        // that third gets {false, false}. Top-level rows get no flags.
        if (depth > 0)
            item.lines = parentLines + QList<bool> {index + 1 < siblings.size()};
        const QColor dot = treeDotColor(hue, depth);
        // The dot has the same colour in the light and the dark palette, unlike the tree line,
        // which is mixed separately for each.
        item.dot = PaletteColor(dot.rgb(), dot.rgb());
        item.depth = depth;
        item.tree = true;
        item.lineColor = treeLineColor(hue);
        if (!node.children.isEmpty()) {
            // Set only for nodes with children, so a leaf has no caret at all rather than a closed
            // one. A folder with id 12 gets "f:12".
            item.caretKey = prefix + QLatin1Char(':') + node.id;
            item.caret = open.contains(*item.caretKey);
        }
        out.append(item);
        // Runs after the append, so a parent precedes its children. Passing the hue on is what
        // makes the whole branch share its top node's colour.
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

// True while the current place is one of the views behind the "more" toggle, so that tree() can
// keep their rows visible.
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
    for (const TreeNode &node : siblings) {
        const QString path
            = parentPath.isEmpty() ? node.name : parentPath + QStringLiteral(" / ") + node.name;
        // The node goes in before its children, who extend its path: "Taxes" inside "Work" gets
        // the path "Work / Taxes".
        out.append({node.place, node.name, path, group, node.count});
        appendEntries(out, node.children, path, group);
    }
}

void appendImportEntries(QList<SidebarEntry> &out, const QList<ImportFolderNode> &folders,
                         const QString &parentPath, const QString &importID, const QString &group)
{
    for (const ImportFolderNode &folder : folders) {
        // The separator is added without a test for an empty parent path, because the caller
        // starts from the import's name.
        const QString path = parentPath + QStringLiteral(" / ") + folder.name;
        out.append({Place::view(ViewID::importFolder(importID, folder.path)), folder.name, path,
                    group, folder.count});
        appendImportEntries(out, folder.children, path, importID, group);
    }
}

// The parents of a result: its path less its own name, without the separators at the ends.
std::optional<QString> parentsNote(const SidebarEntry &entry)
{
    // For "Taxes" with path "Work / Taxes" this leaves "Work / ", which the trimming below cuts to
    // "Work".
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
    // A top-level entry's path equals its label, so nothing remains and the row gets no note.
    if (begin == end)
        return std::nullopt;
    return rest.mid(begin, end - begin);
}

// --- Colours ---

double toLinear(double c)
{
    // Undoes the sRGB transfer curve, which is a straight line near black and a power curve above
    // it. The mixing matrices need linear light.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toGamma(double c)
{
    // Slightly negative input takes the linear branch, so pow never gets a negative base.
    c = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    // A mixed colour can fall just outside sRGB. Without the clamp, 1.01 would scale to 258, and
    // qRgb keeps only the low eight bits, giving 2: nearly black instead of full.
    return std::clamp(c, 0.0, 1.0);
}

struct Lab
{
    double l, a, b;
};

// Linear RGB is turned into three cone responses, whose cube roots are then combined into
// lightness and two colour axes. Alpha is ignored.
Lab toOklab(QRgb rgb)
{
    const double r = toLinear(qRed(rgb) / 255.0);
    const double g = toLinear(qGreen(rgb) / 255.0);
    const double b = toLinear(qBlue(rgb) / 255.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Runs toOklab backwards: cubing undoes the cube roots, then the inverse matrix and the transfer
// curve lead back to 8-bit channels. The result is always opaque.
QRgb fromOklab(const Lab &lab)
{
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076956983 * s;
    return qRgb(qRound(toGamma(r) * 255), qRound(toGamma(g) * 255), qRound(toGamma(b) * 255));
}

// `t` of the way from one colour to another in OKLab, where equal steps look equal.
QRgb mixPerceptual(QRgb from, QRgb to, double t)
{
    const Lab a = toOklab(from);
    const Lab b = toOklab(to);
    return fromOklab({a.l + (b.l - a.l) * t, a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t});
}

} // namespace

QList<SidebarItem> items(const SidebarSource &source)
{
    // The test is on the reduced query, not the raw text, so input that sidebarQuery reduces to
    // nothing still shows the tree.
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

    // Being in Archive, Hidden or Trash forces the group open, even with the toggle off; otherwise
    // the current place would have no row.
    const bool moreShown = look.showMore || showsMoreViews(source.place);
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

    // Unlike the sections below, this one appears even when empty or before the sidebar has
    // loaded, since it carries the "New folder" action.
    out << sectionHeader(foldersSection, QStringLiteral("Your folders"), std::nullopt, look.shut);
    if (!look.shut.contains(foldersSection)) {
        out << folderRows(source.folders, look.open);
        out << actionRow(QStringLiteral("newfolder"), QStringLiteral("New folder"));
    }
    // The remaining sections come from the sidebar record, so until it loads the list ends here.
    if (!sidebar)
        return out;

    if (!sidebar->lists.isEmpty()) {
        out << sectionHeader(listsSection, QStringLiteral("Lists"), std::nullopt, look.shut);
        // The header stays when a section is shut, as it is the only row that can open it again.
        if (!look.shut.contains(listsSection)) {
            for (const SidebarList &list : sidebar->lists) {
                SidebarItem item = viewRow(ViewID::list(list.id), list.name, list.count);
                item.dot = intentColor(listTone(list.name));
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
            // Counts top-level topics only, and so does the number in the "Show all" label.
            const qsizetype total = sidebar->topics.size();
            // QList::first must not be asked for more elements than there are, hence the minimum.
            out << topicRows(look.showAllTopics
                                 ? sidebar->topics
                                 : sidebar->topics.first(std::min(total, topicsShown)),
                             look.open);
            // With no more topics than the limit both states would look the same, so the toggle is
            // left out.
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
    const QList<SidebarEntry> matches
        = sidebarMatches(typed, entries(source.sidebar, source.folders));
    if (matches.isEmpty()) {
        // The message row gets no stop, so stops() passes over it.
        SidebarItem none;
        none.id = QStringLiteral("note:none");
        none.kind = SidebarItem::Kind::note;
        none.label = QStringLiteral("Nothing in the sidebar matches \u201C") + sidebarQuery(typed)
            + QStringLiteral("\u201D.");
        return {none};
    }
    // Groups appear in the order of their first match, so the group holding the first match leads;
    // within a group the order of the matches is kept.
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
        // Goes through all matches once per group, which stays cheap: entries() uses seven group
        // names.
        for (const SidebarEntry &match : matches) {
            if (match.group != group)
                continue;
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
    // Relies on the keyboard shortcuts row being last; a row added after it would take the hint
    // instead.
    out.last().hint = QStringLiteral("?");
    for (SidebarItem &item : out)
        item.footer = true;
    return out;
}

// Ignores the open, shut and "show all" states, so the filter also finds what the tree currently
// hides. Plan and Settings are left out, as the footer shows them anyway.
QList<SidebarEntry> entries(const std::optional<Sidebar> &sidebar, const QList<Folder> &folders)
{
    QList<SidebarEntry> out;
    const QString library = QStringLiteral("Library");
    // Label and path are the same here, which leaves these results without a parents note.
    const auto fixed = [&](const ViewID &view, const QString &label, qint64 SidebarCounts::*field) {
        out.append({Place::view(view), label, label, library, countOf(sidebar, field)});
    };
    out.append(
        {Place::home(), QStringLiteral("Home"), QStringLiteral("Home"), library, std::nullopt});
    fixed(ViewID::everything(), QStringLiteral("Everything"), &SidebarCounts::everything);
    fixed(ViewID::recent(), QStringLiteral("Recently added"), &SidebarCounts::recent);
    fixed(ViewID::viewed(), QStringLiteral("Recently viewed"), &SidebarCounts::viewed);
    fixed(ViewID::archived(), QStringLiteral("Archive"), &SidebarCounts::archived);
    fixed(ViewID::hidden(), QStringLiteral("Hidden"), &SidebarCounts::hidden);
    fixed(ViewID::trash(), QStringLiteral("Trash"), &SidebarCounts::trash);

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
        // With the label "Bookmarks, laptop", the folder "Work" gets the path "Bookmarks / Work";
        // a label without a comma is used whole.
        appendImportEntries(out, import.folders, top, import.id, imports);
    }
    return out;
}

QList<SidebarItem> folderRows(const QList<Folder> &folders, const QSet<QString> &open)
{
    // The prefix keeps the caret keys of different trees apart in the one open set: folder 7 is
    // "f:7", topic 7 is "t:7".
    return treeRows(nodes(folders), 0, QStringLiteral("f"), open);
}

QList<SidebarItem> topicRows(const QList<SidebarTopic> &topics, const QSet<QString> &open)
{
    return treeRows(nodes(topics), 0, QStringLiteral("t"), open);
}

QList<SidebarItem> importRows(const SidebarImport &import, const QSet<QString> &open)
{
    SidebarItem item = viewRow(ViewID::imported(import.id), import.label, import.total);
    item.tree = true;
    // An import without folders is a plain row with an icon by its kind; one with folders gets a
    // dot and a caret instead.
    if (import.folders.isEmpty()) {
        item.icon = importIcon(import.kind);
        return {item};
    }
    item.caretKey = QStringLiteral("imp:") + import.id;
    item.caret = open.contains(*item.caretKey);
    const QColor dot = treeDotColor(220, 0);
    item.dot = PaletteColor(dot.rgb(), dot.rgb());
    QList<SidebarItem> out {item};
    // The folders start at depth 1 because the import's own row acts as the top level. They have
    // no inherited hue, so each first-level folder takes the hue of its own name.
    if (*item.caret)
        out << treeRows(nodes(import.folders, import.id), 1, QStringLiteral("if"), open);
    return out;
}

SidebarItem sectionHeader(const QString &key, const QString &title,
                          const std::optional<QString> &note, const QSet<QString> &shut)
{
    SidebarItem item;
    item.id = QStringLiteral("t:sec:") + key;
    item.kind = SidebarItem::Kind::header;
    // The stop and the id carry "sec:", while the shut set holds the bare key. Whoever handles the
    // toggle has to allow for that difference.
    item.stop = SidebarStop::toggle(QStringLiteral("sec:") + key);
    item.label = title;
    item.note = note;
    // A key missing from the set means open, so sections start open; tree nodes work the other way
    // round and start closed.
    item.expanded = !shut.contains(key);
    return item;
}

// The comparison is case-sensitive, and a missing or unknown kind falls through to the list icon.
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

// Deeper dots get paler and lighter. Depth 0 has saturation and lightness 0.46, giving value
// 0.6716 and HSV saturation of about 0.63. From depth 3 on both limits hold, 0.26 and 0.76, so the
// colour no longer changes.
QColor treeDotColor(double hue, int depth)
{
    // Lightness and saturation in the HSL model, turned into HSV's saturation and value.
    double saturation = 0.46 - 0.08 * depth;
    if (saturation <= 0.26)
        saturation = 0.26;
    const double lightness = 0.46 + 0.13 * depth;
    const double l = lightness > 0.76 ? 0.76 : lightness;
    const double m = lightness > 0.76 ? 0.24 : std::min(1 - lightness, lightness);
    const double value = l + saturation * m;
    const double hsvSaturation = value == 0 ? 0 : 2 * (1 - l / value);
    // Qt takes the hue as a fraction of the circle, so the hue must be in degrees from 0 to 360.
    return QColor::fromHsvF(float(hue / 360), float(hsvSaturation), float(value));
}

PaletteColor treeLineColor(double hue)
{
    // These two figures equal an HSL saturation of 0.32 and a lightness of 0.52, so only the hue
    // varies between lines.
    const QRgb base = QColor::fromHsvF(float(hue / 360), 0.4560570071258907f, 0.6736f).rgb();
    // The line goes 62 percent of the way to the panel colour and keeps 38 percent of its own,
    // once for each palette.
    constexpr double towardBackground = 0.62;
    return {mixPerceptual(base, Palette::panel.light, towardBackground),
            mixPerceptual(base, Palette::panel.dark, towardBackground)};
}

// Keeps the order of the rows; captions and messages, which are given no stop, drop out.
QList<SidebarStop> stops(const QList<SidebarItem> &lines)
{
    QList<SidebarStop> out;
    for (const SidebarItem &line : lines)
        if (line.stop)
            out << *line.stop;
    return out;
}

// Maps a row's stop to the key that opens or closes it. Rows without children are absent, so a
// failed lookup means there is nothing to unfold.
QHash<SidebarStop, QString> carets(const QList<SidebarItem> &lines)
{
    QHash<SidebarStop, QString> out;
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
    // Reached only for views, the one case where the code counts on viewID() holding a value.
    return place.viewID()->raw();
}

// Must give the id the row builders set: the stop of a section header with key "x" holds "sec:x"
// and yields "t:sec:x", as in sectionHeader.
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
