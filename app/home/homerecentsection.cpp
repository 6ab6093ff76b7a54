/*
 * Shows the head of a list model as a card of clickable rows under a title. The list's rowsChanged
 * signal runs a rebuild that throws away the row buttons and dividers and makes new ones from the
 * current rows, so no row is updated in place. Each row button keeps its own item reference, taken
 * from its row when built, and works from that for opening and for the menu.
 */
#include "home/homerecentsection.h"

#include "appcore/appmodel.h"
#include "appcore/itemref.h"
#include "library/itemmenu.h"
#include "library/phoneitemrow.h"
#include "records/place.h"
#include "state/listmodel.h"
#include "ui/elidedtext.h"
#include "ui/hairline.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/pressbutton.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int recentSpacing = 6;
constexpr int recentCardPadY = 4;
constexpr int recentRowPadX = 12;
constexpr qreal recentCardRadius = 10;

// The rows' card: surface, rounded, with a hairline inside its edge.
class RecentCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect());
        painting::fillRounded(painter, face, recentCardRadius, Palette::surface.resolved(this));
        painting::strokeInside(painter, face, recentCardRadius, 1, Palette::line.resolved(this));
    }
};

// A row's press button, with the item's menu on a right click.
class RecentRowButton : public PressButton
{
public:
    RecentRowButton(AppModel &model, const BrowseRow &row, QWidget *parent)
        : PressButton(8, parent)
        , m_model(model)
        , m_item(ItemRef::fromRow(row))
    {
        setObjectName(QStringLiteral("home.row.") + row.id);
        setAccessibleName(m_item.title);
        setCursor(Qt::PointingHandCursor);
        contentLayout()->setContentsMargins(recentRowPadX, 0, recentRowPadX, 0);
        contentLayout()->addWidget(new PhoneItemRow(row, this));
        connect(this, &QAbstractButton::clicked, this, [this] { m_model.open(m_item.id); });
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        auto *menu = new ItemMenu(m_item, m_model, this);
        // Each right click makes a new menu; closing it deletes it, so menus don't pile up on the
        // button for as long as the row lives.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

private:
    AppModel &m_model;
    ItemRef m_item;
};

} // namespace

HomeRecentSection::HomeRecentSection(AppModel &model, const QString &title, const ViewID &view,
                                     QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_view(view)
    , m_list(&model.list(view))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(recentSpacing);
    auto *header = new QHBoxLayout;
    header->addWidget(new SectionLabel(title, this));
    header->addStretch(1);
    m_seeAll = new MavixButton(QStringLiteral("See all"), MavixButton::Kind::Ghost,
                               MavixButton::Size::Small, this);
    connect(m_seeAll, &MavixButton::clicked, this, [this] { m_model.go(Place::view(m_view)); });
    header->addWidget(m_seeAll);
    column->addLayout(header);

    m_card = new RecentCard(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, recentCardPadY, 0, recentCardPadY);
    m_rows->setSpacing(0);
    column->addWidget(m_card);

    connect(m_list, &ListModel::rowsChanged, this, &HomeRecentSection::rebuild);
    rebuild();
}

QWidget *HomeRecentSection::rowButton(int index) const
{
    // A position outside the shown rows gives null: with four rows shown, 3 is the last button and
    // 4 gives null.
    return index >= 0 && index < m_rowButtons.size() ? m_rowButtons.at(index) : nullptr;
}

void HomeRecentSection::rebuild()
{
    // A list model that has been destroyed counts as empty. A shorter list is taken whole: four
    // rows give four buttons and three dividers, ten rows give six buttons and five dividers.
    const QList<BrowseRow> rows = m_list ? m_list->rows().mid(0, shownRows) : QList<BrowseRow>();
    QStringList ids;
    for (const BrowseRow &row : rows)
        ids << row.id;
    setVisible(!rows.isEmpty());
    // The rows may change while one of them is handling its click: the old ones go later.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once, since deleteLater leaves the widget in the card until the event loop
            // gets to it.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting it does not delete the
        // widget it held.
        delete item;
    }
    m_shown = ids;
    m_rowButtons.clear();
    m_dividerCount = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A divider goes in front of every row but the first, so none trails the last row.
        if (i > 0) {
            m_rows->addWidget(new Hairline(dividerIndent, m_card));
            ++m_dividerCount;
        }
        auto *button = new RecentRowButton(m_model, rows.at(i), m_card);
        m_rows->addWidget(button);
        m_rowButtons << button;
    }
}

} // namespace mavix
