/*
 * Puts a top bar above the detail view of one item and keeps the bar in step with the app model.
 * The bar looks its item up again when the store, the model or a list reports a change, and
 * rebuilds the title and action buttons only if the result differs from what it shows. The menu's
 * open state is a flag in Presentation: a click or the popover writes it, and its change signal
 * updates the button and the popover. Keys that reach the page go to the detail view first, and to
 * Qt's default handling if it declines them.
 */
#include "item/itempage.h"

#include "appcore/appmodel.h"
#include "item/detailactionbars.h"
#include "item/itemactions.h"
#include "item/itemdetailview.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "ui/elidedtext.h"
#include "ui/iconbutton.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/popoverpresenter.h"
#include "ui/sharebox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int titleLeadingPadding = 4;

// The button shows only a symbol, so the label is what assistive tools read and the tip is what
// the pointer brings up.
IconButton *barButton(const QString &symbol, const QString &name, const QString &label,
                      const QString &tip, QWidget *parent)
{
    auto *button = new IconButton(symbol, ItemTopBar::buttonSize, parent);
    button->setObjectName(name);
    button->setAccessibleName(label);
    setPlainToolTip(button, tip);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, so m_actions must stay declared
// before m_actionRow, which is built on it. `id` has been moved from by the time the body runs;
// use m_id there.
ItemTopBar::ItemTopBar(AppModel &model, QString id, QWidget *parent)
    : PanelTopBar(spacing, parent)
    , m_model(model)
    , m_id(std::move(id))
    , m_back(barButton(QStringLiteral("chevron.left"), QStringLiteral("item.back"),
                       QStringLiteral("Back"), QStringLiteral("Back (Esc)"), this))
    , m_title(new ElidedText({}, titleStyle, QFont::DemiBold, Palette::ink, 1))
    , m_actions(new QWidget(this))
    , m_actionRow(new QHBoxLayout(m_actions))
    , m_more(barButton(QStringLiteral("ellipsis"), QStringLiteral("item.more"),
                       QStringLiteral("More"), QStringLiteral("More"), this))
    , m_share(new ShareBox(this))
{
    setObjectName(QStringLiteral("item.topBar"));
    connect(m_back, &IconButton::clicked, &model, &AppModel::goBack);
    addLeading(m_back);
    auto *titleHolder = new QWidget(this);
    auto *titleRow = new QHBoxLayout(titleHolder);
    titleRow->setContentsMargins(titleLeadingPadding, 0, 0, 0);
    // The title was made without a parent; adding it to this layout makes the holder its parent
    // and owner.
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    m_title->setObjectName(QStringLiteral("item.pageTitle"));
    titleHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleHolder->setMinimumWidth(0);
    addLeading(titleHolder);

    m_actionRow->setContentsMargins(0, 0, 0, 0);
    m_actionRow->setSpacing(spacing);
    addTrailing(m_actions);
    new ShareAnchor(m_share, m_more);
    addTrailing(m_more);

    // The popover reads and writes the flag through these two calls. Both hold the model by
    // reference, so it must outlive the popover.
    PopoverPresenter::Binding open {
        [&model] { return model.presentation().itemMenuOpen(); },
        [&model](bool shown) { model.presentation().setItemMenuOpen(shown); },
    };
    m_menu = new PopoverPresenter(
        m_more, std::move(open),
        [this] {
            // The item is looked up when the entries are asked for, not when the bar is built, so
            // they fit what the model knows by then. With no item known the list is empty.
            const std::optional<ItemRef> shown = item();
            if (!shown)
                return QList<MenuEntry>();
            return DetailActionBars::moreEntries(ItemActions(*shown, m_model),
                                                 [this](const QUrl &url) { m_share->share(url); });
        },
        model.clock());
    // A click only flips the flag; followMenuFlag updates the popover when the change is
    // signalled.
    connect(m_more, &IconButton::clicked, &model, [&model] {
        model.presentation().setItemMenuOpen(!model.presentation().itemMenuOpen());
    });
    connect(&model.presentation(), &Presentation::itemMenuOpenChanged, this,
            &ItemTopBar::followMenuFlag);
    connect(&model.items(), &ItemStore::detailChanged, this, [this](const QString &changed) {
        if (changed == m_id)
            refresh();
    });
    connect(&model, &AppModel::itemsChanged, this, &ItemTopBar::refresh);
    // A list still loading may list the item after the bar is up.
    for (const ListModel *list : model.lists())
        connect(list, &ListModel::rowsChanged, this, &ItemTopBar::refresh);
    // The signals above report changes only, so the present state is read once here.
    // followMenuFlag uses m_menu and has to come after it is made.
    refresh();
    followMenuFlag();
}

std::optional<ItemRef> ItemTopBar::item() const
{
    if (const std::optional<ItemDetail> detail = m_model.items().cached(m_id))
        return ItemRef::fromDetail(*detail);
    if (const std::optional<BrowseRow> row = m_model.row(m_id))
        return ItemRef::fromRow(*row);
    return std::nullopt;
}

// The title and the trailing buttons follow the item; the "More" button stays, so an open menu
// is not closed by a newer detail.
void ItemTopBar::refresh()
{
    const std::optional<ItemRef> shown = item();
    // m_shown starts out empty, which equals the result for an unknown item. Without m_built the
    // first call would return here and leave the "More" button visible with no item to act on.
    if (m_built && shown == m_shown)
        return;
    m_built = true;
    m_shown = shown;
    m_title->setText(shown ? shown->title : QString());
    // takeAt hands over the layout item, which does not own its button, so the two are disposed of
    // separately. The button goes by deleteLater, since its own click may have led here, and is
    // hidden first so that it does not linger on screen.
    while (QLayoutItem *old = m_actionRow->takeAt(0)) {
        if (QWidget *button = old->widget()) {
            button->hide();
            button->deleteLater();
        }
        delete old;
    }
    m_actions->setVisible(shown.has_value());
    m_more->setVisible(shown.has_value());
    if (!shown)
        return;
    const ItemActions actions(*shown, m_model);
    if (const std::optional<ItemAction> visit = actions.visit())
        m_actionRow->addWidget(new LabelledItemAction(m_model, *visit, MavixButton::Kind::Primary,
                                                      MavixButton::Size::Small, false));
    m_actionRow->addWidget(
        new LabelledItemAction(m_model, DetailActionBars::folderAction(*shown, m_model),
                               MavixButton::Kind::Secondary, MavixButton::Size::Small, false));
    for (const ItemAction &action : actions.primary()) {
        // An action without an identifier is named by its id, and one without help shows its label
        // as the tooltip.
        auto *button = barButton(action.symbol, action.identifier.value_or(action.id), action.label,
                                 action.help.value_or(action.label), m_actions);
        // connect stores its own copy of `run`, which therefore outlasts the list being looped
        // over.
        connect(button, &IconButton::clicked, this, action.run);
        m_actionRow->addWidget(button);
    }
}

// Runs at construction as well as on each change, so a bar built while the flag is already true
// picks it up.
void ItemTopBar::followMenuFlag()
{
    m_more->setOn(m_model.presentation().itemMenuOpen());
    m_menu->sync();
}

ItemPage::ItemPage(AppModel &model, const QString &id, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
    , m_bar(new ItemTopBar(model, id, this))
    , m_view(new ItemDetailView(model, id, false, std::nullopt, this))
{
    setObjectName(QStringLiteral("item.page"));
    // Strong focus lets a click on the page or the Tab key give it the keyboard, so keyPressEvent
    // gets the keys when no child has the focus.
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    // The stretch of 1 gives the view the height the bar does not need.
    column->addWidget(m_view, 1);
}

QWidget *ItemPage::backButton() const
{
    return m_bar->backButton();
}

void ItemPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

// The page keeps the focus the content panel gives it; its keys are the detail view's.
void ItemPage::keyPressEvent(QKeyEvent *event)
{
    if (m_view->handleKey(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

} // namespace mavix
