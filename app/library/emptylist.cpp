/*
 * Builds the three boxes that can stand in for a list's rows (load failure, no match for the
 * filter, nothing yet) and keeps one of them visible. The constructor makes all three and connects
 * the list's error and filter signals to refresh(), which gets the state from stateOf(), shows its
 * box and fills in the changing texts. texts() reads the same state back as strings. The list is
 * held by guarded pointer, as it may be destroyed first; the AppModel is a plain reference and
 * must outlive the widget.
 */
#include "library/emptylist.h"

#include "appcore/appmodel.h"
#include "library/loadfailure.h"
#include "records/place.h"
#include "state/listmodel.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QBoxLayout>

namespace mavix {

namespace {

// Returns the box, owned by the parent, and hands its layout back through the second argument so
// that the caller can fill it.
QWidget *column(QWidget *parent, QVBoxLayout **layout)
{
    auto *box = new QWidget(parent);
    *layout = new QVBoxLayout(box);
    (*layout)->setContentsMargins(10, 40, 10, 40);
    (*layout)->setSpacing(8);
    return box;
}

} // namespace

// A failed load with a filter set is Failed, not NoMatch. The row count is not looked at: a list
// with rows, no error and no filter also gives Empty, so whether to show this widget is decided
// elsewhere.
EmptyList::State EmptyList::stateOf(const ListModel &list)
{
    if (list.error())
        return State::Failed;
    if (!list.filter().isEmpty())
        return State::NoMatch;
    return State::Empty;
}

QString EmptyList::emptyDetail(const ViewID &view)
{
    switch (view.which()) {
    case ViewID::Case::viewed:
        return QStringLiteral("Things you open show up here.");
    case ViewID::Case::archived:
        return QStringLiteral("Archive things you're done with (E). They stay searchable.");
    case ViewID::Case::trash:
        return QStringLiteral("Things you move to the trash wait here.");
    default:
        return QStringLiteral("Save a link with C, the Share sheet, or Shortcuts.");
    }
}

// The filter is quoted as typed: red shoes gives “red shoes” at the end of the sentence.
QString EmptyList::noMatchTitle(const QString &filter)
{
    return QStringLiteral("Nothing here has every word of “") + filter + QStringLiteral("”.");
}

QString EmptyList::searchLabel(const ViewID &view, const QString &viewTitle)
{
    return view == ViewID::everything() ? QStringLiteral("search everything")
                                        : QStringLiteral("search in ") + viewTitle;
}

EmptyList::EmptyList(AppModel &model, ListModel &list, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_list(&list)
{
    setObjectName(QStringLiteral("list.empty"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    m_failure = new LoadFailure(LoadFailure::Shape::Stacked,
                                QStringLiteral("Couldn't load this list"), this);
    // The button can outlive the list, hence the check before the reload.
    connect(m_failure, &LoadFailure::retry, this, [this] {
        if (m_list)
            m_list->reload();
    });

    QVBoxLayout *noMatch = nullptr;
    m_noMatch = column(this, &noMatch);
    // The title and the search button start without text; refresh() at the end of the constructor
    // fills them in.
    m_noMatchTitle
        = new WrappingLabel({}, TextStyle::heading, QFont::DemiBold, Palette::ink, m_noMatch);
    m_noMatchTitle->setAlignment(Qt::AlignCenter);
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    m_search = new MavixButton({}, MavixButton::Kind::Ghost, MavixButton::Size::Small, m_noMatch);
    m_search->setObjectName(QStringLiteral("list.empty.search"));
    connect(m_search, &MavixButton::clicked, this, [this] { m_model.findInCurrentList(true); });
    // The label holds a view's name, whose "&" must not become a keyboard mnemonic.
    m_search->installEventFilter(this);
    line->addStretch();
    line->addWidget(new TextLabel(QStringLiteral("Try fewer words, or"), TextStyle::body,
                                  QFont::Normal, Palette::inkFaint, m_noMatch));
    line->addWidget(m_search);
    line->addWidget(new TextLabel(QStringLiteral("to find it by meaning."), TextStyle::body,
                                  QFont::Normal, Palette::inkFaint, m_noMatch));
    line->addStretch();
    noMatch->addWidget(m_noMatchTitle);
    noMatch->addLayout(line);

    QVBoxLayout *empty = nullptr;
    m_empty = column(this, &empty);
    auto *emptyTitle = new TextLabel(QStringLiteral("Nothing here yet."), TextStyle::heading,
                                     QFont::DemiBold, Palette::ink, m_empty);
    emptyTitle->setAlignment(Qt::AlignCenter);
    // The detail depends on the view alone, so it is set here and not in refresh().
    m_emptyDetail = new WrappingLabel(emptyDetail(list.view()), TextStyle::body, QFont::Normal,
                                      Palette::inkFaint, m_empty);
    m_emptyDetail->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle);
    empty->addWidget(m_emptyDetail);

    // All three boxes share one layout. Hidden ones take no room in it, so the visible one sits at
    // the top, and the stretch below takes the rest.
    stack->addWidget(m_failure);
    stack->addWidget(m_noMatch);
    stack->addWidget(m_empty);
    stack->addStretch();

    connect(&list, &ListModel::errorChanged, this, &EmptyList::refresh);
    connect(&list, &ListModel::filterChanged, this, &EmptyList::refresh);
    // Needed once by hand: until then no box has been hidden and m_state is only its default.
    refresh();
}

// Without a list the last state stays on show. Texts are set for hidden boxes too, so a box is up
// to date whenever it appears.
void EmptyList::refresh()
{
    if (!m_list)
        return;
    m_state = stateOf(*m_list);
    m_failure->setVisible(m_state == State::Failed);
    m_noMatch->setVisible(m_state == State::NoMatch);
    m_empty->setVisible(m_state == State::Empty);
    m_failure->setMessage(m_list->error().value_or(QString()));
    m_noMatchTitle->setText(noMatchTitle(m_list->filter()));
    m_search->setText(searchLabel(m_list->view(), m_model.title(Place::view(m_list->view()))));
}

// A mnemonic reaches its widget as a Shortcut event. Returning true ends it here, so with a view
// named "R&D" Alt+D does not press the search button. Other events pass through, and clicks work
// as usual.
bool EmptyList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::Shortcut)
        return true;
    return QWidget::eventFilter(watched, event);
}

// The fixed labels are not kept as members, so their wording is repeated here from the
// constructor; a change to one has to be made in both places.
QStringList EmptyList::texts() const
{
    switch (m_state) {
    case State::Failed:
        return {m_failure->heading(), m_failure->message(), QStringLiteral("Try again")};
    case State::NoMatch:
        return {m_noMatchTitle->text(), QStringLiteral("Try fewer words, or"), m_search->text(),
                QStringLiteral("to find it by meaning.")};
    case State::Empty:
        return {QStringLiteral("Nothing here yet."), m_emptyDetail->text()};
    }
    // Reached by none of the three states; it gives the function a result after the switch.
    return {};
}

} // namespace mavix
