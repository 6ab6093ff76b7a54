/*
 * Builds the home page as a top bar over a scrolling column and keeps it in step with the app
 * model. The constructor builds both once; after that two model signals change the page: a new
 * sidebar remakes the list cards, and a change of home year swaps the whole body for a year page
 * or back. An event filter on the column keeps its minimum height at what its contents need.
 * Showing the page asks for stale data, and hiding it pauses the insights polling.
 */
#include "home/homeview.h"

#include "appcore/appmodel.h"
#include "appcore/planmodel.h"
#include "appcore/savedraft.h"
#include "core/countnoun.h"
#include "home/cardgridlayout.h"
#include "home/featurescard.h"
#include "home/homecardbutton.h"
#include "home/homerecentsection.h"
#include "insights/insightsmodel.h"
#include "records/displaytexts.h"
#include "records/place.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"
#include "ui/addlabel.h"
#include "ui/compactlayout.h"
#include "ui/elidedtext.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/plaintooltip.h"
#include "ui/symbols.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mavix {

namespace {

constexpr int homeFindHeight = 36;
constexpr int homeFindPadX = 12;
constexpr int homeCardPad = 12;
constexpr qreal homeCardRadius = 10;
constexpr int homeListsSpacing = 10;

// A small filled circle in a palette colour.
class ToneDot : public QWidget
{
public:
    ToneDot(const PaletteColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.resolved(this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    PaletteColor m_color;
};

// The magnifying glass of the find button, in the button's faint ink.
class FindGlyph : public QWidget
{
public:
    explicit FindGlyph(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Symbols::paint(painter, QRectF(rect()), QStringLiteral("magnifyingglass"), 13,
                       Palette::inkFaint.resolved(this));
    }
};

HomeCardButton *makeListCard(AppModel &model, const SidebarList &list, QWidget *parent)
{
    auto *card = new HomeCardButton(
        homeCardRadius, {Palette::surface, Palette::hover, Palette::line, Palette::line}, parent);
    card->setObjectName(QStringLiteral("home.list.") + list.id);
    card->setAccessibleName(list.name);
    card->setAccessibleDescription(HomeView::thingsText(list.count));
    QHBoxLayout *content = card->contentLayout();
    content->setContentsMargins(homeCardPad, homeCardPad, homeCardPad, homeCardPad);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(6);
    stack->addWidget(new ToneDot(intentColor(listTone(list.name)), card));
    auto *name = new ElidedText(list.name, TextStyle::body, QFont::DemiBold, Palette::ink, 1, card);
    // Lets clicks on the text fall through to the card, which is the button.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(name);
    auto *count = new TextLabel(HomeView::thingsText(list.count), TextStyle::subheadline,
                                QFont::Normal, Palette::inkFaint, card);
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(count);
    content->addLayout(stack, 1);
    // The id is copied into the handler: the list is a reference into the sidebar, which may have
    // been replaced by the time of the click.
    const QString id = list.id;
    QObject::connect(card, &QAbstractButton::clicked, card,
                     [&model, id] { model.go(Place::view(ViewID::list(id))); });
    return card;
}

} // namespace

HomeView::HomeView(AppModel &model, HomeSlots pieces, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_slots(std::move(pieces))
{
    setObjectName(QStringLiteral("home"));
    setAutoFillBackground(false);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildTopBar());
    body->addWidget(buildColumn(), 1);
    m_root->addWidget(m_body);

    connect(&model, &AppModel::sidebarChanged, this, &HomeView::showLists);
    connect(&model, &AppModel::homeYearChanged, this, &HomeView::followYear);
    // These first calls need the grid and the body, so they run after the build. They pick up a
    // sidebar or a year that the model already holds, for which no change signal may come.
    showLists();
    followYear();
}

HomeView::~HomeView() = default;

QString HomeView::thingsText(qint64 count)
{
    static const CountNoun thing {QStringLiteral("thing"), QStringLiteral("things")};
    // The number is written without group separators: 1200 gives "1200 things".
    return QString::number(count) + QLatin1Char(' ') + thing.of(count);
}

QWidget *HomeView::fromSlot(const HomeSlots::Factory &factory, QWidget *parent)
{
    // A factory may be empty or return null itself; callers add a widget to their layout only when
    // they get one.
    return factory ? factory(parent) : nullptr;
}

QWidget *HomeView::buildTopBar()
{
    auto *bar = new PanelTopBar(10, m_body);
    bar->setObjectName(QStringLiteral("home.topbar"));
    auto *title = new TextLabel(QStringLiteral("Home"), TextStyle::heading, QFont::DemiBold,
                                Palette::ink, bar);
    title->setObjectName(QStringLiteral("home.title"));
    bar->addLeading(title);

    auto *trailing = new QWidget(bar);
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (QWidget *fresh = fromSlot(m_slots.insightsFresh, trailing))
        row->addWidget(fresh, 0, Qt::AlignVCenter);

    m_add = new MavixButton(QString(), MavixButton::Kind::Primary, MavixButton::Size::Regular,
                            trailing);
    m_add->setObjectName(QStringLiteral("home.save"));
    // The button's own text is empty, as an AddLabel inside it stands in for it, so the accessible
    // name has to be given here.
    m_add->setAccessibleName(QStringLiteral("Add"));
    setPlainToolTip(m_add, QStringLiteral("Add a link or a note (C)"));
    auto *addRow = new QHBoxLayout(m_add);
    addRow->setContentsMargins(10, 0, 10, 0);
    auto *label = new AddLabel(!CompactLayout::isCompact(this), 11, m_add);
    addRow->addWidget(label);
    // The 20 is the two side margins of 10 set on addRow: a label 44 wide makes a button 64 wide.
    // The size is fixed once, from the label as built.
    m_add->setFixedSize(label->sizeHint().width() + 20, m_add->sizeHint().height());
    connect(m_add, &QAbstractButton::clicked, this,
            [this] { m_model.presentation().setSaveDraft(SaveDraft::make()); });
    row->addWidget(m_add, 0, Qt::AlignVCenter);
    bar->addTrailing(trailing);
    return bar;
}

QWidget *HomeView::buildColumn()
{
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("home.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The column is centred in whatever width there is, and never wider than columnMaxWidth.
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("home.canvas"));
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(canvas);
    m_column->setObjectName(QStringLiteral("home.column"));
    m_column->setMaximumWidth(columnMaxWidth);
    // The column takes the width up to its cap; what is left goes to both sides alike.
    centring->addStretch(1);
    // In a canvas 1400 wide the column stops at 1080, and the 320 left over splits into 160 on
    // each side. In one 800 wide the cap isn't reached, and stretches of 1 against 1000 leave the
    // sides less than a pixel each.
    centring->addWidget(m_column, 1000);
    centring->addStretch(1);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    column->setSpacing(columnSpacing);

    // Both fills are the same, so only the outline changes under the pointer.
    m_find = new HomeCardButton(
        8, {Palette::surface, Palette::surface, Palette::line, Palette::lineStrong}, m_column);
    m_find->setObjectName(QStringLiteral("home.find"));
    m_find->setAccessibleName(QStringLiteral("Find anything you saved…"));
    m_find->setFixedHeight(homeFindHeight);
    QHBoxLayout *findRow = m_find->contentLayout();
    findRow->setContentsMargins(homeFindPadX, 0, homeFindPadX, 0);
    findRow->setSpacing(8);
    findRow->addWidget(new FindGlyph(m_find));
    auto *prompt = new TextLabel(QStringLiteral("Find anything you saved…"), TextStyle::body,
                                 QFont::Normal, Palette::inkFaint, m_find);
    prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    findRow->addWidget(prompt);
    findRow->addStretch(1);
    // Compactness is read once, while the page is being built; nothing here adds or removes the
    // hint later.
    if (!CompactLayout::isCompact(this)) {
        auto *hint = new KeyHint(QStringLiteral("/"), false, m_find);
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        findRow->addWidget(hint);
    }
    connect(m_find, &QAbstractButton::clicked, this, &HomeView::openFind);
    column->addWidget(m_find);

    // The order of the addWidget calls from here on is the order down the page. An empty slot
    // leaves the pointer null and adds nothing to the layout, so it takes no spacing either.
    if ((m_billing = fromSlot(m_slots.billingCard, m_column)))
        column->addWidget(m_billing);
    m_features = new FeaturesCard(m_model, m_column);
    column->addWidget(m_features);
    if ((m_insights = fromSlot(m_slots.insights, m_column)))
        column->addWidget(m_insights);
    m_recent = new HomeRecentSection(m_model, QStringLiteral("Recently added"), ViewID::recent(),
                                     m_column);
    m_recent->setObjectName(QStringLiteral("home.recent"));
    column->addWidget(m_recent);
    m_viewed = new HomeRecentSection(m_model, QStringLiteral("Recently viewed"), ViewID::viewed(),
                                     m_column);
    m_viewed->setObjectName(QStringLiteral("home.viewed"));
    column->addWidget(m_viewed);

    m_lists = new QWidget(m_column);
    m_lists->setObjectName(QStringLiteral("home.lists"));
    auto *lists = new QVBoxLayout(m_lists);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(homeListsSpacing);
    lists->addWidget(new SectionLabel(QStringLiteral("Lists"), m_lists));
    auto *grid = new QWidget(m_lists);
    m_grid = new CardGridLayout(cardMinimumWidth, cardSpacing, grid);
    lists->addWidget(grid);
    column->addWidget(m_lists);

    if (QWidget *footnote = fromSlot(m_slots.insightsFootnote, m_column))
        column->addWidget(footnote);
    // Takes up spare height, so that a short page stays packed at the top.
    column->addStretch(1);
    m_column->installEventFilter(this);
    // The canvas was made without a parent; the scroll area takes ownership of it here. Qt asks
    // for the widget's layout to be in place before this call.
    m_scroll->setWidget(canvas);
    return m_scroll;
}

void HomeView::showLists()
{
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *card = item->widget()) {
            // Hidden now and deleted later: a card may still be inside its click handler when the
            // sidebar changes, and until it is gone it must not show among the new cards.
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    const std::optional<Sidebar> &sidebar = m_model.sidebar();
    const bool any = sidebar && !sidebar->lists.isEmpty();
    m_lists->setVisible(any);
    if (!any)
        return;
    for (const SidebarList &list : sidebar->lists)
        m_grid->addWidget(makeListCard(m_model, list, m_grid->parentWidget()));
    m_grid->invalidate();
}

// Home always finds in the whole library.
void HomeView::openFind()
{
    // Scope and label are cleared before find opens, so a scope left by an earlier search doesn't
    // carry over.
    m_model.search().setScope(std::nullopt);
    m_model.search().setScopeLabel(std::nullopt);
    if (!m_model.presentation().findOpen())
        m_model.presentation().setFindOpen(true);
}

void HomeView::followYear()
{
    // Going from no year to 2023 makes a page, 2023 to 2024 keeps it, and back to no year removes
    // it and brings the body back. m_yearPage tells these cases apart; as a QPointer it also
    // clears itself if the page is destroyed elsewhere.
    const std::optional<QString> year = m_model.homeYear();
    if (year && m_yearPage)
        return; // the page follows a later year itself, keeping its state
    if (m_yearPage) {
        m_yearPage->hide();
        m_yearPage->deleteLater();
        m_yearPage = nullptr;
    }
    if (year && m_slots.yearPage) {
        m_yearPage = m_slots.yearPage(*year, this);
        if (m_yearPage) {
            m_root->addWidget(m_yearPage);
            m_yearPage->show();
        }
    }
    // Decided last, by whether a page exists rather than by the year: with an empty factory, or
    // one that returns null, the ordinary body stays visible.
    m_body->setVisible(!m_yearPage);
}

// Wrapped texts and rows are as high as their width asks: the column keeps at least the height
// its layout needs at its present width, so the scroll area never squeezes them.
bool HomeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_column
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // If the layout's hint is 1500 high but its wrapped texts need 1620 at the present width,
        // the minimum becomes 1620. A wider column can need less, and the minimum then follows it
        // down.
        QLayout *layout = m_column->layout();
        int needed = layout->totalSizeHint().height();
        if (layout->hasHeightForWidth())
            needed = std::max(needed, layout->totalHeightForWidth(m_column->width()));
        // Setting the minimum can bring further layout events back here; the comparison ends that
        // round once the height is right.
        if (needed > 0 && needed != m_column->minimumHeight())
            m_column->setMinimumHeight(needed);
    }
    return QWidget::eventFilter(watched, event);
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        askForWhatIsStale();
}

void HomeView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide that comes from the window system, such as a minimise, leaves the polling as it is.
    if (!event->spontaneous())
        m_model.insights().pausePolling();
}

void HomeView::askForWhatIsStale()
{
    m_model.insights().refreshIfStale();
    (void)m_model.list(ViewID::recent()).refreshIfStale();
    (void)m_model.list(ViewID::viewed()).refreshIfStale();
    (void)m_model.plan().refreshIfStale();
}

} // namespace mavix
