/*
 * Supplies a simple sidebar and a simple list pane that work on the live app model. A sidebar
 * button only asks the model to go to its place; it does not touch the list pane. The list pane is
 * tied to one view for its whole life: it shows the rows model the app model holds for that view,
 * asks for a refresh when shown and rereads its title when sidebar or folder data changes.
 */
#include "shell/standinpanes.h"

#include "core/appmodel.h"
#include "records/place.h"
#include "state/listmodel.h"
#include "state/listrowsmodel.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"

#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

// Clear of the window's title bar and the toggle cluster.
constexpr int sidebarTopInset = 52;

} // namespace

StandInSidebarPane::StandInSidebarPane(AppModel &model, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, sidebarTopInset, 10, 10);
    column->setSpacing(2);
    const QList<ViewID> views {ViewID::everything(), ViewID::recent(), ViewID::viewed(),
                               ViewID::archived(),   ViewID::hidden(), ViewID::trash()};
    for (const ViewID &view : views) {
        const Place place = Place::view(view);
        auto *button = new MavixButton(model.title(place), MavixButton::Kind::Ghost,
                                       MavixButton::Size::Small, this);
        button->setObjectName(QStringLiteral("sidebar.") + view.raw());
        // The place is captured by value because the loop's own copy is gone by the time of the
        // click. With the model as context object, the connection ends when either the button or
        // the model is destroyed.
        connect(button, &MavixButton::clicked, &model, [&model, place] { model.go(place); });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    // Takes the height left over, so the buttons stay packed at the top.
    column->addStretch(1);
}

void StandInSidebarPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Palette::panel.resolved(this));
}

StandInListPane::StandInListPane(AppModel &model, const ViewID &view, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_view(view)
{
    setObjectName(QStringLiteral("list.pane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PanelTopBar(8, this);
    m_title = new TextLabel(model.title(Place::view(view)), 14, QFont::DemiBold, Palette::ink, bar);
    m_title->setObjectName(QStringLiteral("list.title"));
    bar->addLeading(m_title);
    column->addWidget(bar);

    ListModel &list = model.list(view);
    m_rows = new QListView(this);
    m_rows->setObjectName(QStringLiteral("list"));
    m_rows->setFrameShape(QFrame::NoFrame);
    // An unfilled viewport lets the canvas colour painted by the pane show behind the rows.
    m_rows->viewport()->setAutoFillBackground(false);
    // A QListView does not take ownership of its model, so the rows model has to stay alive as
    // long as this view uses it.
    m_rows->setModel(list.rowsModel());
    column->addWidget(m_rows, 1);

    // Titles of lists, topics and folders come with the sidebar.
    const auto retitle = [this] {
        // Asks the model afresh through the stored view, since the title read in the constructor
        // may predate the loaded names.
        m_title->setText(m_model.title(Place::view(m_view)));
    };
    connect(&model, &AppModel::sidebarChanged, this, retitle);
    connect(&model, &AppModel::foldersChanged, this, retitle);
}

void StandInListPane::showEvent(QShowEvent *event)
{
    // Runs on each show event, so a pane that was hidden and comes back also gets its staleness
    // check.
    m_model.list(m_view).refreshIfStale();
    QWidget::showEvent(event);
}

void StandInListPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
