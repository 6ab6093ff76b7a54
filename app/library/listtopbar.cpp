/*
 * Shows a list's place, title, count and controls, and keeps them in step with the list model and
 * the app model. The static functions work out the crumb and count texts from plain values; the
 * show functions fetch those values and write the results into the labels. The constructor builds
 * the widgets, connects the signals and then calls the show functions once, because signals report
 * only later changes. Filter text travels both ways between field and list, and the last total
 * seen without a filter is kept for the "of" count.
 */
#include "library/listtopbar.h"

#include "appcore/appmodel.h"
#include "library/listinteraction.h"
#include "library/sortmenu.h"
#include "state/listmodel.h"
#include "ui/iconbutton.h"
#include "ui/mavixfield.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

namespace mavix {

namespace {

constexpr int focusRetryMs = 80;

// Fills the path while the recursion unwinds: the hit adds its own name and each ancestor then
// puts its name in front. For Rust in Languages in Code the path grows from [Rust] to [Languages,
// Rust] to [Code, Languages, Rust]. Without a hit the path is left untouched, so a failed branch
// leaves no names behind.
template<typename Node>
bool findPath(const QString &id, const QList<Node> &nodes, QStringList &path)
{
    for (const Node &node : nodes) {
        if (node.id == id) {
            path.prepend(node.name);
            return true;
        }
        if (findPath(id, node.children, path)) {
            path.prepend(node.name);
            return true;
        }
    }
    return false;
}

template<typename Node>
QStringList pathTo(const QString &id, const QList<Node> &nodes)
{
    QStringList path;
    findPath(id, nodes, path);
    return path;
}

// Drops the node's own name, which the title already shows: [Code, Languages, Rust] gives "Code /
// Languages". A root node or an id that was not found gives an empty string.
QString parents(const QStringList &path)
{
    return path.size() > 1 ? path.mid(0, path.size() - 1).join(QStringLiteral(" / ")) : QString();
}

// Names the import and the folders above the viewed one: label "Laptop" with path "docs/2023/tax"
// gives "From Laptop / docs / 2023", and path "docs" gives just "From Laptop". Until the sidebar
// is there, or when it doesn't list the import, the label stays "Import".
QString importCrumb(const ViewID &view, const std::optional<Sidebar> &sidebar)
{
    QString label = QStringLiteral("Import");
    if (sidebar) {
        for (const SidebarImport &import : sidebar->imports) {
            if (import.id == view.id()) {
                label = import.label;
                break;
            }
        }
    }
    QStringList parts {QStringLiteral("From ") + label};
    // Skipping empty parts keeps leading, trailing or doubled slashes from becoming blank steps;
    // the check below is needed because removeLast() requires a non-empty list.
    QStringList components = view.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!components.isEmpty())
        components.removeLast();
    parts << components;
    return parts.join(QStringLiteral(" / "));
}

} // namespace

QStringList ListTopBar::namePath(const QString &id, const QList<SidebarTopic> &topics)
{
    return pathTo(id, topics);
}

QStringList ListTopBar::namePath(const QString &id, const QList<Folder> &folders)
{
    return pathTo(id, folders);
}

QString ListTopBar::crumb(const ViewID &view, const std::optional<Sidebar> &sidebar,
                          const QList<Folder> &folders)
{
    switch (view.which()) {
    case ViewID::Case::kind:
        return QStringLiteral("Kinds");
    case ViewID::Case::site:
        return QStringLiteral("Sites");
    case ViewID::Case::imported:
        return QStringLiteral("Imports");
    case ViewID::Case::topic:
        // Topics come with the sidebar, so this crumb is empty until there is one; sidebarChanged
        // then fills it in.
        return sidebar ? parents(namePath(view.id(), sidebar->topics)) : QString();
    case ViewID::Case::folder:
        return parents(namePath(view.id(), folders));
    case ViewID::Case::importFolder:
        return importCrumb(view, sidebar);
    default:
        return {};
    }
}

QString ListTopBar::countText(bool hasRows, qint64 total, bool loading, const QString &filter,
                              std::optional<qint64> baseTotal)
{
    // All three conditions are needed: a reload over existing rows keeps its count, and a list
    // that finished loading empty shows "0".
    if (!hasRows && total < 1 && loading)
        return {};
    const QLocale locale;
    // Here total counts the filtered items. With a filter but no known unfiltered total, the plain
    // total is shown.
    if (!filter.isEmpty() && baseTotal)
        return locale.toString(total) + QStringLiteral(" of ") + locale.toString(*baseTotal);
    return locale.toString(total);
}

ListTopBar::ListTopBar(AppModel &model, ListModel &list, const QString &title, QWidget *parent)
    : PanelTopBar(10, parent)
    , m_model(model)
    , m_list(&list)
{
    setObjectName(QStringLiteral("list.topbar"));
    // Both builders come before the connections and show calls below, which use their widgets.
    buildLeading(title);
    buildTrailing();

    // One turn takes a second, so 250 ms in, the arrow stands at 90 degrees. 360 looks the same as
    // 0, so the endless loop has no visible jump; only stop() ends it.
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &angle) { m_reload->setSymbolAngle(angle.toReal()); });

    connect(&list, &ListModel::totalChanged, this, &ListTopBar::totalChanged);
    connect(&list, &ListModel::rowsChanged, this, &ListTopBar::showCount);
    connect(&list, &ListModel::filterChanged, this, [this] {
        // Text typed in the field has already reached the list and compares equal here, so only a
        // filter set elsewhere is copied back. Without the check each keystroke would write the
        // field again.
        if (m_filter->text() != m_list->filter())
            m_filter->setText(m_list->filter());
        sizeFilter();
        showCount();
    });
    connect(&list, &ListModel::loadingChanged, this, &ListTopBar::showLoading);
    connect(&model, &AppModel::sidebarChanged, this, &ListTopBar::showCrumb);
    connect(&model, &AppModel::foldersChanged, this, &ListTopBar::showCrumb);
    connect(&model.layout(), &WindowLayout::showPreviewChanged, this,
            &ListTopBar::showPreviewToggle);
    connect(&model.layout(), &WindowLayout::previewHiddenForWidthChanged, this,
            &ListTopBar::showPreviewToggle);
    connect(&model, &AppModel::listFilterFocusRequested, this, &ListTopBar::focusFilter);

    // totalChanged() runs here rather than showCount() alone, so that the unfiltered total is
    // recorded from the start if no filter is set.
    showCrumb();
    totalChanged();
    showLoading();
    showPreviewToggle();
}

void ListTopBar::buildLeading(const QString &title)
{
    m_crumb = new TextLabel({}, TextStyle::heading, QFont::Medium, Palette::inkFaint, this);
    m_crumb->setObjectName(QStringLiteral("list.crumb"));
    m_title = new TextLabel(title, TextStyle::heading, QFont::DemiBold, Palette::ink, this);
    m_title->setObjectName(QStringLiteral("list.title"));
    m_count = new TextLabel({}, TextStyle::body, QFont::Normal, Palette::inkFaint, this);
    m_count->setObjectName(QStringLiteral("list.count"));
    m_reload = new IconButton(QStringLiteral("arrow.clockwise"), 28, this);
    m_reload->setObjectName(QStringLiteral("list.refresh"));
    m_reload->setAccessibleName(QStringLiteral("Reload"));
    setPlainToolTip(m_reload, QStringLiteral("Reload (Ctrl+R)"));
    connect(m_reload, &IconButton::clicked, this, [this] { (void)m_model.reload(); });
    for (QWidget *item : {static_cast<QWidget *>(m_crumb), static_cast<QWidget *>(m_title),
                          static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_reload)})
        addLeading(item);
}

void ListTopBar::buildTrailing()
{
    m_filter = new MavixField(QStringLiteral("Filter"), this);
    m_filter->setIcon(QStringLiteral("line.3.horizontal.decrease"));
    m_filter->setHint(QStringLiteral("F"));
    m_filter->setFieldID(QStringLiteral("list.filter"));
    m_filter->setObjectName(QStringLiteral("list.filter.box"));
    setPlainToolTip(m_filter, QStringLiteral("Filter this list by words (F)"));
    // Set before textChanged is connected, so taking over the list's present filter doesn't send
    // it back to the list.
    m_filter->setText(m_list->filter());
    m_filter->setOnKey([this](const QKeyEvent &key) {
        switch (key.key()) {
        case Qt::Key_Escape:
            // The list's filter is cleared explicitly as well, so it doesn't depend on the field
            // reporting this change. The other keys below leave the filter in force.
            m_filter->setText({});
            m_list->setFilter({});
            leaveFilter();
            return MavixField::KeyResult::Handled;
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            leaveFilter();
            return MavixField::KeyResult::Handled;
        default:
            return MavixField::KeyResult::Ignored;
        }
    });
    connect(m_filter, &MavixField::textChanged, this, [this](const QString &text) {
        if (m_list)
            m_list->setFilter(text);
        sizeFilter();
    });
    connect(m_filter, &MavixField::focusedChanged, this, &ListTopBar::filterFocusChanged);
    m_filterTyping = ListInteraction::trackTyping(m_model, typingSource, m_filter);

    m_sort = new SortMenu(*m_list, true, this);
    m_sort->setObjectName(QStringLiteral("list.sort"));

    m_preview = new IconButton(QStringLiteral("sidebar.right"), 28, this);
    m_preview->setObjectName(QStringLiteral("list.preview"));
    m_preview->setAccessibleName(QStringLiteral("Preview panel"));
    connect(m_preview, &IconButton::clicked, this,
            [this] { m_model.layout().setShowPreview(!m_model.layout().showPreview()); });

    addTrailing(m_filter);
    addTrailing(m_sort);
    addTrailing(m_preview);
    sizeFilter();
}

QString ListTopBar::crumbText() const
{
    return m_crumb->isVisible() || !m_crumb->text().isEmpty() ? m_crumb->text() : QString();
}

QString ListTopBar::titleText() const
{
    return m_title->text();
}

QString ListTopBar::countText() const
{
    return m_count->text();
}

bool ListTopBar::isReloadSpinning() const
{
    return m_spin.state() == QAbstractAnimation::Running;
}

void ListTopBar::showCrumb()
{
    if (!m_list)
        return;
    const QString parentsText = crumb(m_list->view(), m_model.sidebar(), m_model.folders());
    // The trailing slash leads on to the title: "Code / Languages /" stands before "Rust". An
    // empty crumb is hidden altogether.
    m_crumb->setText(parentsText.isEmpty() ? QString() : parentsText + QStringLiteral(" /"));
    m_crumb->setVisible(!parentsText.isEmpty());
}

void ListTopBar::totalChanged()
{
    // Totals that arrive under a filter must not replace the base: with 1,204 items and a filter
    // that leaves 12, the base stays 1,204. A bar built over an already filtered list has no base
    // until a total comes without a filter.
    if (m_list && m_list->filter().isEmpty())
        m_baseTotal = m_list->total();
    showCount();
}

void ListTopBar::showCount()
{
    if (!m_list)
        return;
    m_count->setText(countText(!m_list->rows().isEmpty(), m_list->total(), m_list->loading(),
                               m_list->filter(), m_baseTotal));
}

void ListTopBar::showLoading()
{
    if (!m_list)
        return;
    if (m_list->loading()) {
        if (m_spin.state() != QAbstractAnimation::Running)
            m_spin.start();
    } else {
        m_spin.stop();
        // The animation can stop at any angle, so the arrow is set upright again.
        m_reload->setSymbolAngle(0);
    }
    // The count depends on loading too: it is blank during an empty first load and has to appear
    // when that ends, even if the total did not change.
    showCount();
}

// The button shows the user's setting, not whether the preview is visible; when the two differ for
// lack of width, the tooltip says why.
void ListTopBar::showPreviewToggle()
{
    const bool on = m_model.layout().showPreview();
    m_preview->setOn(on);
    m_preview->setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    setPlainToolTip(
        m_preview,
        on && m_model.layout().previewHiddenForWidth()
            ? QStringLiteral("Preview panel is on, but hidden: the window is too narrow (P)")
            : QStringLiteral("Preview panel on / off (P)"));
}

void ListTopBar::sizeFilter()
{
    // A field with text stays wide after losing focus, so a filter in force remains readable.
    const bool active = m_filter->isFocused() || !m_filter->text().isEmpty();
    m_filter->setFixedWidth(active ? filterWidthActive : filterWidth);
}

void ListTopBar::focusFilter()
{
    m_filter->setFocused(true);
    // The timer is dropped if the bar is destroyed first; the weak pointer covers the field on its
    // own.
    const QPointer<MavixField> field(m_filter);
    QTimer::singleShot(focusRetryMs, this, [field] {
        if (field)
            field->setFocused(true);
    });
}

void ListTopBar::filterFocusChanged(bool focused)
{
    sizeFilter();
    // Focus can also come from a direct click, so the model's pane is brought along here.
    if (focused && m_model.pane() != Pane::list)
        m_model.setPane(Pane::list);
}

void ListTopBar::leaveFilter()
{
    m_filter->setFocused(false);
    m_model.setPane(Pane::list);
}

} // namespace mavix
