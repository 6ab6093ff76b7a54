// The item page in the main window at the sample service: Return on a row opens its page, a
// note typed and added shows after the reload, Archive from the top bar archives the item, "."
// opens More and Escape closes it, and Escape (once the note field has let go) goes back to the
// list with its selection and scroll, also when the list has grown older than its own maximum
// age meanwhile, however many pages of it were loaded.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "mainwindowstage.h"
#include "testsupport.h"

#include "appcore/appmodel.h"
#include "item/detailpage.h"
#include "item/itemdetailview.h"
#include "item/itempage.h"
#include "item/notessection.h"
#include "library/itemlistview.h"
#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "ui/iconbutton.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/popovermenu.h"
#include "ui/popoverpresenter.h"
#include "ui/textlabel.h"

#include <QDateTime>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <limits>

using namespace mavix;
using namespace mavix::test;

namespace {

QStringList noteTexts(const NotesSection &notes)
{
    QStringList texts;
    for (const NoteCard *card : notes.cards())
        texts << card->body()->text();
    return texts;
}

} // namespace

class TestItemPageEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    // How far the app model's date runs ahead of the system's: list ages are judged by it.
    qint64 m_secondsLater = 0;

    std::unique_ptr<AppModel> makeModelOnLaterDate()
    {
        AppModelSetup setup = m_fixture.setup();
        setup.now = [this] {
            return QDateTime::currentDateTimeUtc().addSecs(m_secondsLater);
        };
        return std::make_unique<AppModel>(std::move(setup), m_fixture.settings);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("itempage@example.com"));
    }

    void noteArchiveAndBack()
    {
        MainWindowStage stage(m_fixture, {1280, 800});
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        ListModel &everything = stage.everything();
        ItemListView *rows = stage.shownRows();

        // The list scrolled halfway, the row in the middle of the view selected.
        QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
        const int scrolled = rows->verticalScrollBar()->value();
        const QPoint middle = rows->viewport()->rect().center();
        // The row nearest the middle: the point itself may fall between two rows.
        QString id;
        int nearest = std::numeric_limits<int>::max();
        for (const BrowseRow &row : everything.rows()) {
            const QRect rect = rows->rowRect(row.id);
            const int distance = std::abs(rect.center().y() - middle.y());
            if (rect.isValid() && rows->viewport()->rect().intersects(rect) && distance < nearest) {
                nearest = distance;
                id = row.id;
            }
        }
        QVERIFY(!id.isEmpty());
        everything.setSelection(id);
        rows->setFocus();
        QCOMPARE(rows->verticalScrollBar()->value(), scrolled);

        stage.press(Qt::Key_Return);
        QTRY_COMPARE(model.itemPath(), QStringList {id});
        auto *page = window.findChild<ItemPage *>(QStringLiteral("item.page"));
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(page->detailView()->page(), 10000);
        QTRY_VERIFY(model.openItem() && model.openItem()->id == id);

        NotesSection *notes = page->detailView()->page()->notes();
        const QString text = QStringLiteral("Read this again in spring & summer");
        MavixField *field = notes->addField();
        field->setFocused(true);
        QTest::keyClicks(field->entry(), text);
        QTest::mouseClick(notes->addButton(), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(noteTexts(*page->detailView()->page()->notes()).contains(text),
                                 10000);

        auto *archive = page->topBar()->findChild<IconButton *>(QStringLiteral("item.archive"));
        QVERIFY(archive);
        QCOMPARE(archive->accessibleName(), QStringLiteral("Archive"));
        QTest::mouseClick(archive, Qt::LeftButton);
        QTRY_VERIFY(model.presentation().toast()
                    && model.presentation().toast()->text == AppModel::archivedText);
        QTRY_VERIFY(model.openItem() && model.openItem()->state == QLatin1String("archived"));
        ListModel &archived = model.list(ViewID::archived());
        await(archived.refresh());
        QVERIFY(archived.indexOf(id) >= 0);

        // The note field still has the keyboard: its Escape only lets go, the next goes back.
        const std::optional<QString> selection = everything.selection();
        if (page->detailView()->hasNoteFocus()) {
            stage.press(Qt::Key_Escape);
            QCOMPARE(model.itemPath(), QStringList {id});
            QVERIFY(!page->detailView()->hasNoteFocus());
        }
        // "." opens the top bar's More; its Escape closes it, and Escape works again after.
        stage.press(Qt::Key_Period);
        QVERIFY(model.presentation().itemMenuOpen());
        PopoverPresenter *more = page->topBar()->menu();
        QTRY_VERIFY(more->menu() && more->menu()->isVisible());
        QTest::keyClick(more->menu(), Qt::Key_Escape);
        QTRY_VERIFY(!more->menu());
        QVERIFY(!model.presentation().itemMenuOpen());
        QCOMPARE(model.itemPath(), QStringList {id});
        stage.press(Qt::Key_Escape);
        QTRY_VERIFY(model.itemPath().isEmpty());
        QTRY_VERIFY(rows->isVisible());
        QCOMPARE(everything.selection(), selection);
        QCOMPARE(rows->verticalScrollBar()->value(), scrolled);
    }

    void goingBackKeepsThePlace_data()
    {
        QTest::addColumn<bool>("everyPage"); // scrolled to the end first, else one page
        QTest::addColumn<int>("secondsAway"); // on the item page; a list is stale at 60

        QTest::newRow("one page, back at once") << false << 0;
        QTest::newRow("one page, back a minute later") << false << 61;
        QTest::newRow("every page, back at once") << true << 0;
        QTest::newRow("every page, back a minute later") << true << 61;
    }

    void goingBackKeepsThePlace()
    {
        QFETCH(bool, everyPage);
        QFETCH(int, secondsAway);

        m_secondsLater = 0;
        MainWindowStage stage(makeModelOnLaterDate(), {1280, 800});
        QVERIFY(stage.open());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        ListModel &everything = stage.everything();
        QTRY_VERIFY_WITH_TIMEOUT(
            everything.loadedAt() && !everything.loading() && stage.shownRows(), 10000);
        ItemListView *rows = stage.shownRows();
        QScrollBar *bar = rows->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        while (everyPage && everything.hasMore()) {
            const qsizetype loaded = everything.rows().size();
            bar->setValue(bar->maximum());
            QTRY_VERIFY_WITH_TIMEOUT(everything.rows().size() > loaded || !everything.hasMore(),
                                     10000);
        }
        QVERIFY(everything.rows().size() > (everyPage ? 100 : 0));

        // A row three quarters down the loaded rows, clicked where it shows.
        // The view lays a long list out in batches: the last row has its place once it is done.
        QTRY_VERIFY(rows->rowRect(everything.rows().last().id).isValid());
        const QString id = everything.rows().at(everything.rows().size() * 3 / 4).id;
        rows->reveal(id);
        QTRY_VERIFY(rows->viewport()->rect().contains(rows->rowRect(id)));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->rowRect(id).center());
        QCOMPARE(everything.selection(), id);
        QVERIFY(!everything.loadingMore());
        // The preview beside the list takes its width now, and the rows are laid out again.
        QTRY_VERIFY(rows->rowRect(everything.rows().last().id).isValid());
        const qsizetype loaded = everything.rows().size();
        const int scrolled = bar->value();
        const QRect placed = rows->rowRect(id);

        stage.press(Qt::Key_Return);
        QTRY_COMPARE(model.itemPath(), QStringList {id});
        auto *page = window.findChild<ItemPage *>(QStringLiteral("item.page"));
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible() && !rows->isVisible());
        m_secondsLater = secondsAway;

        stage.press(Qt::Key_Escape);
        QTRY_VERIFY(model.itemPath().isEmpty());
        QTRY_VERIFY(rows->isVisible());
        // A reload the showing started would be under way by now; let it land.
        QVERIFY(queuedCallsRan(&window));
        QTRY_VERIFY_WITH_TIMEOUT(!everything.loading(), 10000);
        QCOMPARE(everything.rows().size(), loaded);
        QCOMPARE(everything.selection(), id);
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(rows->rowRect(id), placed);
    }
};

QTEST_MAIN(TestItemPageEndToEnd)
#include "tst_itempageendtoend.moc"
