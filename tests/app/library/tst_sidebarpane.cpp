#include "appmodelfixture.h"
#include "awaittask.h"
#include "uitest.h"

#include "core/sidebarstate.h"
#include "library/sidebarhead.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"
#include "library/sidebarrowdelegate.h"
#include "state/searchmodel.h"
#include "state/sidebarcursor.h"
#include "ui/chromeenvironment.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;

namespace {

// Work > Drafts > Old, and Home beside Work: two levels of tree lines under Work.
QList<Folder> nestedFolders()
{
    Folder old {QStringLiteral("F3"), QStringLiteral("Old"), QStringLiteral("F2"), 1, {}};
    Folder drafts {QStringLiteral("F2"), QStringLiteral("Drafts"), QStringLiteral("F1"), 2, {old}};
    Folder notes {QStringLiteral("F4"), QStringLiteral("Notes"), QStringLiteral("F1"), 1, {}};
    Folder work {QStringLiteral("F1"), QStringLiteral("Work"), std::nullopt, 4, {drafts, notes}};
    Folder home {QStringLiteral("F5"), QStringLiteral("Home"), std::nullopt, 1234, {}};
    return {work, home};
}

// A pane over an app model signed in at the stand-in service, shown in a window.
struct PaneFixture
{
    explicit PaneFixture(const QList<Folder> &folders = nestedFolders())
    {
        fixture.serveSession(sampleSidebar(), folders);
        fixture.service.route("GET", "/api/browse", pageAnswer({}, 0));
        AppModel &model = fixture.make();
        await(model.loadSession());
        window.resize(260, 760);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        pane = new SidebarPane(model, &window);
        column->addWidget(pane);
    }

    AppModel &model() { return *fixture.model; }

    QImage show(bool dark = false) { return render(&window, dark); }

    // The centre of a line's label, or of its chevron, in the view's viewport.
    QPoint pointOf(const QString &id, bool chevron = false)
    {
        QListView *view = pane->lineView();
        SidebarLinesModel *lines = pane->lines();
        int row = lines->rowOf(id);
        if (row < 0) {
            view = pane->footerView();
            lines = pane->footerLines();
            row = lines->rowOf(id);
        }
        if (row < 0)
            return {};
        const QModelIndex index = lines->index(row);
        view->scrollTo(index);
        const SidebarRowLayout layout = SidebarRowDelegate::layout(
            lines->item(row), view->visualRect(index), false, view->font());
        return (chevron ? layout.leading : layout.labelArea).center().toPoint();
    }

    void click(const QString &id, bool chevron = false)
    {
        const QPoint point = pointOf(id, chevron);
        QVERIFY2(!point.isNull(), qPrintable(id));
        QWidget *viewport = pane->lines()->rowOf(id) >= 0 ? pane->lineView()->viewport()
                                                          : pane->footerView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    }

    QStringList ids() const
    {
        QStringList out;
        for (const SidebarItem &line : pane->lines()->lines())
            out << line.id;
        return out;
    }

    AppModelFixture fixture;
    QWidget window;
    SidebarPane *pane = nullptr;
};

} // namespace

class TestSidebarPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void showsTheLoadedSidebar()
    {
        PaneFixture f;
        f.show();
        const QStringList ids = f.ids();
        const QStringList head {"home",        "everything",    "recent",  "viewed",
                                "t:more",      "t:sec:folders", "mine:F1", "mine:F5",
                                "a:newfolder", "t:sec:lists",   "list:L1", "t:sec:kinds"};
        QCOMPARE(ids.mid(0, head.size()), head);
        QCOMPARE(f.pane->footerLines()->rowCount(), 3);
        const QModelIndex everything = f.pane->lines()->index(1);
        QCOMPARE(everything.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Everything, 10"));
        QCOMPARE(everything.data(SidebarLinesModel::IdentifierRole).toString(),
                 QStringLiteral("sidebar.place.everything"));
        QVERIFY(everything.data(SidebarLinesModel::SelectedRole).toBool());
    }

    void rendersNestedFolders()
    {
        Sheet sheet;
        QList<QImage> renders;
        for (const bool dark : {false, true}) {
            PaneFixture f;
            f.model().sidebarState().setOpen({QStringLiteral("f:F1"), QStringLiteral("f:F2")});
            f.model().setPane(Pane::sidebar);
            const QImage image = f.show(dark);
            sheet.add(image, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            savePng(image,
                    dark ? QStringLiteral("sidebarpane-dark")
                         : QStringLiteral("sidebarpane-light"));
            renders << image;
        }
        sheet.save(QStringLiteral("sheet-sidebarpane"), 2);
        QVERIFY(renders.first() != renders.last());
    }
};

QTEST_MAIN(TestSidebarPane)
#include "tst_sidebarpane.moc"
