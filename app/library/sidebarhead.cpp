/*
 * Lays out the add button and the search button at the top of the sidebar and turns their clicks
 * into changes of the app model's presentation and search state. The top row's margins follow the
 * title-bar geometry around the widget, so they are worked out at construction and again when the
 * environment or the parent changes. A left press that reaches the head itself is offered to the
 * window system as a window move.
 */
#include "library/sidebarhead.h"

#include "appcore/appmodel.h"
#include "state/searchmodel.h"
#include "ui/addlabel.h"
#include "ui/chromeenvironment.h"
#include "ui/environment.h"
#include "ui/fieldparts.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/pressbutton.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/windowdragarea.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace mavix {

namespace {

constexpr int headBottomPadding = 10;
constexpr int headSidePadding = 8;
// The toggle cluster's sidebar button and its gap sit between the window's buttons and ours.
constexpr int clusterButton = 28;
constexpr int clusterGap = 8;

// "Search" with its key cap on a raised, outlined rounded rectangle.
class SearchButton : public PressButton
{
public:
    explicit SearchButton(QWidget *parent = nullptr)
        : PressButton(8, parent)
    {
        QHBoxLayout *row = contentLayout();
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(6);
        auto *symbol = new SymbolView(12, this);
        symbol->setSymbol(QStringLiteral("magnifyingglass"));
        symbol->setColor(Palette::inkFaint);
        row->addWidget(symbol);
        row->addWidget(new TextLabel(QStringLiteral("Search"), TextStyle::body, QFont::Normal,
                                     Palette::inkFaint, this));
        row->addStretch(1);
        row->addSpacing(4);
        row->addWidget(new KeyHint(QStringLiteral("⌘K"), false, this));
        setFixedHeight(SidebarHead::searchHeight);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so that the one-pixel outline falls on whole pixels and stays
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Palette::line.resolved(this), 1));
        painter.setBrush(Palette::surface.resolved(this));
        painter.drawRoundedRect(box, 8, 8);
        // The base class paints after the box, on top of it. This painter must end first, since
        // two painters can't be active on one widget at once.
        painter.end();
        PressButton::paintEvent(event);
    }
};

} // namespace

SidebarHead::SidebarHead(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("sidebar.head"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, headBottomPadding);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    top->setFixedHeight(topRowHeight);
    m_topRow = new QHBoxLayout(top);
    m_topRow->setSpacing(0);
    // The stretch takes the spare width and pushes the add button to the right edge.
    m_topRow->addStretch(1);
    m_add = new MavixButton(QString(), MavixButton::Kind::Primary, MavixButton::Size::Small, top);
    m_add->setObjectName(QStringLiteral("sidebar.add"));
    // The button is created with an empty text and shows a child label instead, so its name for
    // assistive tools is set by hand.
    m_add->setAccessibleName(QStringLiteral("Add"));
    m_add->setToolTip(QStringLiteral("Add a link or a note (C)"));
    auto *addRow = new QHBoxLayout(m_add);
    addRow->setContentsMargins(8, 0, 8, 0);
    auto *label = new AddLabel(true, 11, m_add);
    addRow->addWidget(label);
    // The layout inside the button adds 8 on each side of the label, hence the 16.
    m_add->setFixedSize(label->sizeHint().width() + 16, m_add->sizeHint().height());
    m_topRow->addWidget(m_add, 0, Qt::AlignTop);
    column->addWidget(top);

    m_search = new SearchButton(this);
    m_search->setObjectName(QStringLiteral("sidebar.find"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setToolTip(QStringLiteral("Search your whole library (Ctrl+K)"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(headSidePadding, 0, headSidePadding, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    connect(m_add, &QAbstractButton::clicked, this,
            [this] { m_model.presentation().setSaveDraft(SaveDraft::make()); });
    // The scope and its label are cleared before the search opens, so a scope left from an earlier
    // search doesn't narrow this one.
    connect(m_search, &QAbstractButton::clicked, this, [this] {
        m_model.search().setScope(std::nullopt);
        m_model.search().setScopeLabel(std::nullopt);
        m_model.presentation().setFindOpen(true);
    });
    placeTopRow();
}

void SidebarHead::placeTopRow()
{
    const ChromeGeometry geometry = chromeGeometry(this);
    // The left margin clears the window's buttons, then the toggle cluster's button and gap: with
    // lightsTrailing 70 and gap 8 it is 70 + 8 + 28 + 8 = 114.
    const int left = qRound(geometry.lightsTrailing + geometry.gap + clusterButton + clusterGap);
    // The row's content starts 12 above the middle line of the title bar: a midY of 20 gives 8,
    // and anything under 12 is held at 0.
    const int top = std::max(0, qRound(geometry.midY - 12));
    m_topRow->setContentsMargins(left, top, headSidePadding, 0);
}

bool SidebarHead::event(QEvent *event)
{
    // The event still goes on to QWidget afterwards; this only adds the new placement.
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange)
        placeTopRow();
    return QWidget::event(event);
}

void SidebarHead::mousePressEvent(QMouseEvent *event)
{
    // When no move starts, the press takes the usual path through QWidget.
    if (event->button() == Qt::LeftButton && WindowDragArea::startWindowMove(this)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace mavix
