/*
 * Builds one small desktop window that shows either recent rows or a search box with a save link,
 * and turns pointer input on it into link signals or window moves. The constructor lays out the
 * fixed parts, and setRows later replaces the content below the header. Child widgets let the
 * mouse through, so the window's own press, move and release handlers tell a drag from a click,
 * and linkAt finds the URL for a click. Links triggered without the pointer report through addLink
 * instead, and both ways end in linkActivated. Code that adds child widgets has to call
 * passPointerToWindow afterwards.
 */
#include "widgets/widgetwindow.h"

#include "widgets/recentrows.h"
#include "widgets/widgetparts.h"

#include "ui/elidedtext.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace mavix {

namespace {

constexpr int widgetPadding = 16;
constexpr qreal widgetTileSize = 22;
constexpr qreal findBoxHeight = 34;
constexpr qreal findBoxRadius = 9;

// The box that looks like a search field: a link to the widget's own link (find), so that the
// keyboard and assistive tools reach it as well as the pointer.
class FindBox : public WidgetLink
{
public:
    explicit FindBox(QWidget *parent)
        : WidgetLink(WidgetLinks::find(), QStringLiteral("Find…"), parent)
    {
        setFixedHeight(int(findBoxHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(6);
        row->addWidget(new WidgetSymbol(QStringLiteral("magnifyingglass"), 13, Palette::inkFaint));
        row->addWidget(new ElidedText(QStringLiteral("Find…"), TextStyle::callout, QFont::Normal,
                                      Palette::inkFaint));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints, because Qt allows
            // only one active painter on a widget at a time. The box is drawn first so that
            // whatever the base class paints lies on top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painting::fillRounded(painter, rect(), findBoxRadius, Palette::surface.resolved(this));
            painting::strokeInside(painter, rect(), findBoxRadius, 1,
                                   Palette::lineStrong.resolved(this));
        }
        WidgetLink::paintEvent(event);
    }
};

} // namespace

WidgetWindow::WidgetWindow(WidgetType type, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                  | Qt::NoDropShadowWindowHint)
    , m_type(std::move(type))
{
    // From here on the code reads m_type, since the type parameter has been moved from.
    setObjectName(QStringLiteral("widget-") + m_type.id);
    setWindowTitle(m_type.displayName);
    setAccessibleName(m_type.displayName);
    // Without this the corners outside the rounded background would show as an opaque rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_type.size);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(widgetPadding, widgetPadding, widgetPadding, widgetPadding);
    if (m_type.isRecent()) {
        m_layout->setSpacing(m_type.kind == WidgetKind::recentSmall ? 6 : 8);
        buildRecentHeader();
        // Puts in the empty text. m_built is still false here, so setRows doesn't return early
        // although the new list equals the empty m_rows.
        setRows({});
    } else {
        m_layout->setSpacing(10);
        buildSearch();
    }
    m_built = true;
    passPointerToWindow();
}

// Every press lands on the window itself, which tells a click from a drag and finds the link.
void WidgetWindow::passPointerToWindow()
{
    // findChildren also goes through nested children, so the labels and symbols inside a link are
    // covered. The attribute affects mouse events only and leaves keyboard focus alone. It has to
    // be set again for widgets created later.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WidgetWindow::buildRecentHeader()
{
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ElidedText(QStringLiteral("Recently added"), TextStyle::caption,
                                     QFont::DemiBold, Palette::inkFaint));
    header->addStretch();
    if (m_type.hasPlus) {
        auto *plus = addLink(new WidgetLink(WidgetLinks::newSave(), QStringLiteral("New save")));
        auto *inside = new QHBoxLayout(plus);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(new WidgetSymbol(QStringLiteral("plus"), 13, Palette::inkSecondary));
        header->addWidget(plus);
    }
    // The header becomes item 0 of m_layout, the one item clearContent leaves in place. Nothing
    // may be inserted before it.
    m_layout->addLayout(header);
}

void WidgetWindow::buildSearch()
{
    m_layout->addWidget(new ElidedText(QStringLiteral("Mavix"), TextStyle::headline,
                                       QFont::DemiBold, Palette::ink));
    m_layout->addWidget(addLink(new FindBox(this)));
    m_layout->addStretch();
    const QString title = QStringLiteral("Save clipboard");
    auto *save = addLink(new WidgetLink(WidgetLinks::saveClipboard(), title));
    auto *inside = new QHBoxLayout(save);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(5);
    inside->addWidget(
        new WidgetSymbol(QStringLiteral("doc.on.clipboard"), 12, Palette::inkSecondary));
    inside->addWidget(
        new ElidedText(title, TextStyle::caption, QFont::Medium, Palette::inkSecondary));
    m_layout->addWidget(save);
}

// Connects the button's clicked signal for activation by keyboard or assistive tools. Pointer
// clicks don't come this way, as the links are transparent to the mouse, so one click can't open a
// link twice. The same pointer is returned so that the call can wrap a constructor.
WidgetLink *WidgetWindow::addLink(WidgetLink *link)
{
    connect(link, &QAbstractButton::clicked, this,
            [this, link] { emit linkActivated(link->link()); });
    return link;
}

// Empties the layout down to the header. The widgets are deleted at once, not later, so links()
// can't find old rows while new ones are added.
void WidgetWindow::clearContent()
{
    for (QWidget *widget : std::as_const(m_content)) {
        m_layout->removeWidget(widget);
        delete widget;
    }
    m_content.clear();
    // The stretches that stood around the content.
    while (m_layout->count() > 1) {
        // Index 1 is taken each time because the later items move up. After the empty text is
        // gone, the header and two stretches remain, so the loop runs twice. takeAt hands over
        // ownership, hence the delete.
        QLayoutItem *item = m_layout->takeAt(1);
        delete item;
    }
}

void WidgetWindow::setRows(const QList<BrowseRow> &rows)
{
    // Equal rows keep the present widgets. The whole list is compared, including rows past
    // rowLimit that aren't shown.
    if (!m_type.isRecent() || (m_built && rows == m_rows))
        return;
    m_rows = rows;
    m_rowTitles.clear();
    clearContent();
    if (rows.isEmpty()) {
        auto *empty
            = new ElidedText(emptyText, TextStyle::caption, QFont::Normal, Palette::inkFaint);
        m_layout->addStretch();
        m_layout->addWidget(empty, 0, Qt::AlignHCenter);
        m_layout->addStretch();
        m_content.append(empty);
        passPointerToWindow();
        return;
    }
    // first() must not be asked for more rows than there are: with 2 rows and a rowLimit of 4 the
    // minimum is 2.
    for (const BrowseRow &row : rows.first(std::min<qsizetype>(rows.size(), m_type.rowLimit))) {
        QWidget *line = m_type.rowsAreLinks ? linkedRow(row) : smallRow(row);
        m_rowTitles.append(row.displayTitle());
        m_layout->addWidget(line);
        m_content.append(line);
    }
    // Takes up the spare height, so that a few rows stay together under the header.
    m_layout->addStretch();
    passPointerToWindow();
}

// A plain text and not a link, so a click on it falls through to the widget's own URL in linkAt.
QWidget *WidgetWindow::smallRow(const BrowseRow &row)
{
    return new ElidedText(row.displayTitle(), TextStyle::caption, QFont::Medium, Palette::ink, 2);
}

QWidget *WidgetWindow::linkedRow(const BrowseRow &row)
{
    const RecentRowTexts texts = RecentRowTexts::of(row);
    auto *link = addLink(new WidgetLink(WidgetLinks::item(row.id), texts.title));
    auto *line = new QHBoxLayout(link);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new TileView(texts.tileKey, std::nullopt, widgetTileSize, false));
    auto *words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(
        new ElidedText(texts.title, TextStyle::caption, QFont::DemiBold, Palette::ink));
    words->addWidget(
        new ElidedText(texts.secondLine, TextStyle::caption2, QFont::Normal, Palette::inkFaint));
    line->addLayout(words, 1);
    return link;
}

QList<WidgetLink *> WidgetWindow::links() const
{
    return findChildren<WidgetLink *>();
}

// Shifts the position into each link's own coordinates: for a link at (16, 40), the point (20, 50)
// becomes (4, 10). The first visible link that contains it wins. A point on no link gives the
// widget's own URL.
QUrl WidgetWindow::linkAt(const QPoint &pos) const
{
    for (WidgetLink *link : links()) {
        if (link->isVisible() && link->rect().contains(link->mapFrom(this, pos)))
            return link->link();
    }
    return m_type.widgetURL();
}

void WidgetWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::fillRounded(painter, rect(), cornerRadius, Palette::canvas.resolved(this));
    painting::strokeInside(painter, rect(), cornerRadius, 0.5, Palette::line.resolved(this));
}

void WidgetWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The press is kept in screen coordinates, which stay comparable while the window itself moves
    // under the pointer.
    m_pressAt = event->globalPosition().toPoint();
    m_pressOffset = event->position().toPoint();
    m_dragging = false;
}

void WidgetWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (!m_dragging) {
        // Small jitters still count as a click. With a drag distance of 10, a move of 6 right and
        // 3 down adds up to 9 and starts nothing.
        if ((global - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        // The window system moves the window where it can; elsewhere it follows the pointer.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            // The window system now owns the drag, so further move events must not move the window
            // as well. m_dragging stays true, so a release that still arrives opens no link, and
            // the next press clears it.
            m_pressAt.reset();
            return;
        }
    }
    // Keeps the grabbed point under the pointer: pressed at (40, 20) in the window and now at
    // (500, 300) on screen, the window goes to (460, 280).
    move(global - m_pressOffset);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Both press states are cleared before any return, so the next gesture starts fresh. A release
    // that had no press here opens nothing.
    const bool pressed = m_pressAt.has_value();
    m_pressAt.reset();
    if (std::exchange(m_dragging, false))
        return;
    if (pressed)
        emit linkActivated(linkAt(event->position().toPoint()));
}

void WidgetWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Only a window on screen is moved by the person (a drag here or the window system's).
    if (isVisible())
        emit moved(pos());
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuRequested(event->globalPos());
}

} // namespace mavix
