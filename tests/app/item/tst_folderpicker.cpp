// The folder picker: its rows, highlight and new-folder offer from tables of trees and texts,
// and the sheet over an app model at the stand-in service.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "textfaults.h"
#include "uitest.h"

#include "appcore/appmodel.h"
#include "item/folderpicker.h"
#include "item/folderpickerrows.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/sheetrow.h"
#include "ui/textediting.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace mavix;
using namespace mavix::test;

namespace {

// The parameters put count ahead of parent so that a top-level folder can leave out the last two
// arguments; the braces restore the order a Folder is built in. The count is taken as given and
// isn't worked out from the children.
Folder folderNamed(const QString &id, const QString &name, qint64 count,
                   std::optional<QString> parent = std::nullopt, QList<Folder> children = {})
{
    return {id, name, std::move(parent), count, std::move(children)};
}

// Work > Drafts > Old, then Reading.
QList<Folder> nestedTree()
{
    // Built from the innermost folder outwards, because a parent takes its children as finished
    // values. Each parent id repeats by hand the id of the folder that holds it, so the two must
    // be changed together.
    const Folder old = folderNamed("F3", "Old", 4, QStringLiteral("F2"));
    const Folder drafts = folderNamed("F2", "Drafts", 1, QStringLiteral("F1"), {old});
    // Read depth first this gives F1, F2, F3, F4, the row order that the key lists and Down steps
    // in the tests below count on.
    return {folderNamed("F1", "Work", 12, std::nullopt, {drafts}), folderNamed("F4", "Reading", 7)};
}

// Lets a data row name its tree by a short string. A name that isn't matched here, such as "none",
// gives a list without folders.
QList<Folder> treeNamed(const QString &name)
{
    if (name == QLatin1String("books"))
        return {folderNamed("A", "Books to read", 3), folderNamed("B", "Reading", 5)};
    if (name == QLatin1String("reading"))
        return {folderNamed("B", "Reading", 5)};
    if (name == QLatin1String("nested"))
        return nestedTree();
    return {};
}

// A name as long as the service takes: 100 characters, words of ten.
QString longestName(QChar first)
{
    QString name;
    // Each turn adds ten characters: nine letters and a space, or ten letters once 90 are there.
    // The tenth turn thus ends on a letter; a space at the end would be trimmed away and leave a
    // name of 99.
    while (name.size() < 100)
        name += QString(9, first) + (name.size() < 90 ? QChar(u' ') : first);
    return name;
}

// Long names beside short ones, one of them nested; the last row a long one.
QList<Folder> longNamedTree()
{
    // The four-digit counts here and on L3 take more room in the row than the short ones, which
    // leaves less for the long names beside them.
    const Folder child = folderNamed("L2", longestName(u'b'), 1163, QStringLiteral("L1"));
    return {folderNamed("L1", longestName(u'a'), 12, std::nullopt, {child}),
            folderNamed("S1", "Reading", 7), folderNamed("L3", longestName(u'c'), 1159)};
}

// Turns a table's empty string into "no key", since the columns hold plain strings. An empty key
// therefore can't be tested as a real one.
std::optional<QString> optionalKey(const QString &key)
{
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

// The item that gets filed. Its id, i1, comes back in the request paths and in the body of the
// add.
ItemRef target()
{
    return {QStringLiteral("i1"), QStringLiteral("A page"), QStringLiteral("active"), false,
            std::nullopt};
}

// Method and path in the order the service recorded them. Bodies are left out, so a test that
// cares about one reads it from the service's last request.
QStringList requestLines(const AppModelFixture &fixture)
{
    QStringList lines;
    for (const RecordedRequest &request : fixture.service.requests())
        lines << QString::fromUtf8(request.method + ' ' + request.path);
    return lines;
}

// Serves twice: as the answer to creating the folder and, put between brackets, as the list
// answered to the reload. That keeps the id F9 the same in both, and the add's path is built on
// it.
const QByteArray madePicked
    = R"json({"id":"F9","name":"Recipes","parent_id":null,"count":0,"children":[]})json";

// A signed-out app model (no session requests) holding the nested folders, and a picker for i1.
struct PickerFixture : AppModelFixture
{
    // make() has to come first, because it builds the model that the next line hands to the
    // picker. The folders are in place before the picker is built, so it opens with rows, and the
    // wait lets tests send keys to an exposed window.
    PickerFixture()
        : AppModelFixture(std::nullopt)
    {
        AppModelSeed::setFolders(make(), nestedTree());
        picker = std::make_unique<FolderPicker>(*model, target());
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    }

    // Replaces the whole text in one step, so a second call doesn't add to the first.
    void type(const QString &text) { picker->field()->setText(text); }
    // Keys go to the line edit inside the field, where a user's focus is. Down, Return and Escape
    // therefore have to reach the picker from there.
    void key(Qt::Key key) { QTest::keyClick(picker->field()->lineEdit(), key); }

    // Members of the derived struct are destroyed before those of its base, so the picker is gone
    // before the model it was given by reference.
    std::unique_ptr<FolderPicker> picker;
};

} // namespace

// The rows and steps tests check FolderPickerRows alone, without a window; the others build a
// picker over a model. Each test makes its own fixture, so no text, highlight or recorded request
// passes from one to the next. A slot ending in _data fills the table for the test of the same
// name and runs before it.
class TestFolderPicker : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void steps_data();
    void steps();
    void childIndentedByItsDepth();
    void longNamesStayInsideTheSheet_data();
    void longNamesStayInsideTheSheet();
    void aCutNameShowsWholeInItsTip();
    void aNewNameStopsAtTheServicesLimit();
    void storedSelectionComesBack();
    void returnFilesIntoTheCurrentFolder();
    void clickFilesIntoThatFolder();
    void newRowCreatesReloadsAndAdds();
    void returnWithoutRowsKeepsTheSheet();
    void escapeSendsNothing();
    void rowsFollowAFolderReload();
    void fieldTakesTheFocusPastAPopover();
    void scrollShowsTheSheetsSurface_data();
    void scrollShowsTheSheetsSurface();
    void renders();
};

void TestFolderPicker::rows_data()
{
    // An empty selection means that nothing was chosen yet, and an empty current that no row is
    // highlighted. The keys are in the order of the rows, with the new-folder offer ahead of the
    // folders.
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("name");

    // "Books to read" holds both "rea" and "bo"; "Reading" lacks "bo" and drops out. The highlight
    // goes to the first match rather than to the new row above it.
    QTest::newRow("every word in any order") << "books"
                                             << "rea bo"
                                             << "" << QStringList {"new", "A"} << "A"
                                             << "rea bo";
    // Trimmed to "reading", the text equals the name of B when case is ignored, so no new folder
    // is offered. The derived name still keeps the case as typed.
    QTest::newRow("trimmed name is a folder's, any case") << "books"
                                                          << "  reading "
                                                          << "" << QStringList {"B"} << "B"
                                                          << "reading";
    // "Read" is found in "Reading" but isn't equal to it, so both rows show. The highlight is on
    // B, which makes the existing folder the default.
    QTest::newRow("a prefix offers a new folder") << "reading"
                                                  << "Read"
                                                  << "" << QStringList {"new", "B"} << "B"
                                                  << "Read";
    QTest::newRow("upper case matches") << "books"
                                        << "BOOKS"
                                        << "" << QStringList {"new", "A"} << "A"
                                        << "BOOKS";
    // Of the four folders just "Old" contains "ol". It is listed although neither Work nor Drafts
    // above it matches.
    QTest::newRow("a child without its parent") << "nested"
                                                << "ol"
                                                << "" << QStringList {"new", "F3"} << "F3"
                                                << "ol";
    // Trimming leaves no name and no words, so nothing is filtered and there is nothing to call a
    // new folder.
    QTest::newRow("only spaces: the whole tree, nothing new")
        << "nested"
        << "   "
        << "" << QStringList {"F1", "F2", "F3", "F4"} << "F1"
        << "";
    QTest::newRow("a stored selection") << "nested"
                                        << ""
                                        << "F3" << QStringList {"F1", "F2", "F3", "F4"} << "F3"
                                        << "";
    // "Old" doesn't contain "read", so the stored F3 has no row, and the highlight falls back to
    // the first match.
    QTest::newRow("a stored selection filtered out") << "nested"
                                                     << "read"
                                                     << "F3" << QStringList {"new", "F4"} << "F4"
                                                     << "read";
    // A stored choice of the new row outranks the usual fallback to the first matching folder.
    QTest::newRow("the new row chosen") << "books"
                                        << "rea bo"
                                        << "new" << QStringList {"new", "A"} << "new"
                                        << "rea bo";
    // Words are split at spaces, so "books\tto" stays one word. "Books to read" has a space where
    // the tab is and doesn't match; with no folder left, the highlight falls to the new row.
    QTest::newRow("a tab is part of a word, trimmed at the ends")
        << "books"
        << "\tbooks\tto "
        << "" << QStringList {"new"} << "new"
        << "books\tto";
    QTest::newRow("no folders, nothing typed") << "none"
                                               << ""
                                               << "" << QStringList {} << ""
                                               << "";
    QTest::newRow("no folders, a name typed") << "none"
                                              << " Tea "
                                              << "" << QStringList {"new"} << "new"
                                              << "Tea";
}

void TestFolderPicker::rows()
{
    QFETCH(QString, tree);
    QFETCH(QString, text);
    QFETCH(QString, selection);
    QFETCH(QStringList, keys);
    QFETCH(QString, current);
    QFETCH(QString, name);
    const FolderPickerRows rows
        = FolderPickerRows::derive(text, optionalKey(selection), treeNamed(tree));
    QCOMPARE(rows.keys, keys);
    QCOMPARE(rows.current, optionalKey(current));
    QCOMPARE(rows.name, name);
    // offersNew repeats what the keys already say; this holds the two together in each row of the
    // table.
    QCOMPARE(rows.offersNew, keys.contains(FolderPickerRows::newKey));
}

void TestFolderPicker::steps_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("steps"); // "+" Down, "-" Up
    QTest::addColumn<QString>("current");

    // The rows are new, B and the highlight starts on B, so one step up reaches the offer. The
    // next two cases show that both ends stop the highlight instead of wrapping round.
    QTest::newRow("up to the new row") << "reading"
                                       << "Read"
                                       << "-"
                                       << "new";
    QTest::newRow("up on the first row stays") << "reading"
                                               << "Read"
                                               << "--"
                                               << "new";
    QTest::newRow("down on the last row stays") << "reading"
                                                << "Read"
                                                << "+"
                                                << "B";
    QTest::newRow("down through the tree") << "nested"
                                           << ""
                                           << "++"
                                           << "F3";
    // Three of the five steps lead from F1 to F4; the other two leave it there.
    QTest::newRow("down past the end") << "nested"
                                       << ""
                                       << "+++++"
                                       << "F4";
    QTest::newRow("no rows") << "none"
                             << ""
                             << "+-"
                             << "";
}

void TestFolderPicker::steps()
{
    QFETCH(QString, tree);
    QFETCH(QString, text);
    QFETCH(QString, steps);
    QFETCH(QString, current);
    std::optional<QString> selection;
    // Rows are derived anew for each step from the selection the last one returned, as happens
    // between two key presses. The first step starts without a selection, yet it moves from the
    // highlighted first row: "++" in the nested tree goes F1, F2, F3.
    for (const QChar step : steps)
        selection = FolderPickerRows::derive(text, selection, treeNamed(tree))
                        .moved(selection, step == u'+' ? 1 : -1);
    // What counts is the highlight the rows show for the stored selection, not the selection
    // itself. With no rows, the result has to be no highlight at all.
    QCOMPARE(FolderPickerRows::derive(text, selection, treeNamed(tree)).current,
             optionalKey(current));
}

void TestFolderPicker::childIndentedByItsDepth()
{
    // Depth counts from the root, not from the nearest listed row: Work is 0, Drafts 1, Old 2,
    // even when Old is the sole match.
    const FolderPickerRows rows = FolderPickerRows::derive("old", std::nullopt, nestedTree());
    QCOMPARE(rows.matches.size(), 1);
    QCOMPARE(rows.matches.first().depth, 2);

    PickerFixture f;
    // "o" matches Work and Old but not Drafts, so a child two levels down stands without the level
    // between.
    f.type(QStringLiteral("o"));
    SheetRow *work = f.picker->row("F1");
    SheetRow *old = f.picker->row("F3");
    QVERIFY(work && old);
    QTRY_VERIFY(old->isVisible());
    const auto nameX = [](SheetRow *row) {
        return row->findChild<ElidedText *>(QStringLiteral("folder.name"))->geometry().x();
    };
    // Taking the difference to Work, at depth 0, cancels the margin both rows share and leaves two
    // levels of indent.
    QCOMPARE(nameX(old) - nameX(work), 2 * FolderPicker::depthIndent);
}

void TestFolderPicker::longNamesStayInsideTheSheet_data()
{
    // Downs beyond the last row are meant to have no effect: 5 cover the four rows of the tree,
    // and 30 cover the 28 rows that 24 more folders make.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("more"); // long-named folders after the tree's own
    QTest::newRow("the tree") << QString() << 0 << 0;
    QTest::newRow("the tree, moved to the end") << QString() << 5 << 0;
    QTest::newRow("a tree taller than the sheet, moved to the end") << QString() << 30 << 24;
    // A single word without spaces, which offers no place to break a line. It matches no folder,
    // so the new row stands alone.
    QTest::newRow("a new folder of 35 characters") << QString(35, u'n') << 0 << 0;
    QTest::newRow("a new folder of 100 characters") << longestName(u'n') << 0 << 0;
    // "cc" is found in L3 alone, so that long name is shown under a short offer. L3 is highlighted
    // from the start and Down leaves it so.
    QTest::newRow("a long match and the new row") << QStringLiteral("cc") << 1 << 0;
}

// At the sheet's smallest size every name stays inside it, cut with "…", beside its count;
// moving the highlight never scrolls the rows sideways.
void TestFolderPicker::longNamesStayInsideTheSheet()
{
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(int, more);
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    QList<Folder> tree = longNamedTree();
    // The added folders are top-level and long-named too, so the 100-character test further down
    // holds for them as well.
    for (int i = 0; i < more; ++i)
        tree.append(folderNamed(QStringLiteral("M%1").arg(i), longestName(u'm'), i));
    AppModelSeed::setFolders(model, tree);
    // Each palette gets a fresh picker, so the text and highlight of the light run don't carry
    // over into the dark one.
    for (const bool dark : {false, true}) {
        FolderPicker picker(model, target());
        picker.resize(FolderPicker::minimumWidth, FolderPicker::minimumHeight);
        render(&picker, dark);
        picker.field()->setText(typed);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(picker.field()->lineEdit(), Qt::Key_Down);
        savePng(grab(&picker),
                QStringLiteral("folderpicker-long-%1-%2")
                    .arg(QString::fromLatin1(QTest::currentDataTag()),
                         dark ? QStringLiteral("dark") : QStringLiteral("light")));

        // A long name could raise the sheet's own minimum width; this shows that the size asked
        // for was kept.
        QCOMPARE(picker.width(), FolderPicker::minimumWidth);
        MAVIX_VERIFY_TEXT_WHOLE(&picker);
        QCOMPARE(picker.scrollArea()->horizontalScrollBar()->value(), 0);
        // A tree taller than the sheet scrolled down to the highlight.
        QCOMPARE(picker.scrollArea()->verticalScrollBar()->value() > 0, more > 0);
        // A scroll value of 0 would also hold with names running out of view on the right. Rows no
        // wider than the viewport rule that out.
        QVERIFY(picker.scrollArea()->widget()->width() <= picker.scrollArea()->viewport()->width());
        // The loop below passes without checking anything when there are no matches, as with the
        // new-folder cases, so at least one row is demanded here.
        QVERIFY(!picker.rows().keys.isEmpty());
        for (const FolderAtDepth &line : picker.rows().matches) {
            SheetRow *row = picker.row(line.folder.id);
            QVERIFY(row);
            // The accessible name and the label's text stay whole while the drawing is cut, so a
            // screen reader gets the full name.
            QCOMPARE(row->accessibleName(), line.folder.name);
            auto *name = row->findChild<ElidedText *>(QStringLiteral("folder.name"));
            QCOMPARE(name->text(), line.folder.name);
            // Checks both ways: the names of 100 characters must be cut at this width, and
            // "Reading" must not be.
            QCOMPARE(name->isCut(), line.folder.name.size() == 100);
            auto *count = row->findChild<TextLabel *>(QStringLiteral("folder.count"));
            QVERIFY(count->isVisible());
            QCOMPARE(count->text(), QString::number(line.folder.count));
        }
        // The row exists just in the cases that type something. None of those texts starts or ends
        // with a space, so the typed text can stand in for the trimmed name.
        if (SheetRow *made = picker.row(FolderPickerRows::newKey)) {
            const QString text = QStringLiteral("New folder “%1”").arg(typed);
            QCOMPARE(made->accessibleName(), text);
            QCOMPARE(made->findChild<ElidedText *>()->text(), text);
        }
    }
}

void TestFolderPicker::aCutNameShowsWholeInItsTip()
{
    PickerFixture f;
    // Replaces the nested tree while the sheet is open. The row for L3 is looked up afterwards,
    // since it doesn't exist before.
    AppModelSeed::setFolders(*f.model, longNamedTree());
    f.picker->resize(FolderPicker::minimumWidth, FolderPicker::minimumHeight);
    auto *name = f.picker->row("L3")->findChild<ElidedText *>(QStringLiteral("folder.name"));
    QTRY_VERIFY(name->isCut());
    // Sending the help event directly stands in for resting the mouse on the name and avoids the
    // hover delay.
    QHelpEvent ask(QEvent::ToolTip, name->rect().center(),
                   name->mapToGlobal(name->rect().center()));
    QApplication::sendEvent(name, &ask);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip's text is compared in the form plainToolTip gives it, not as the bare name.
    QCOMPARE(QToolTip::text(), plainToolTip(longestName(u'c')));
    // The tool tip belongs to the whole application, so it is hidden here instead of staying up
    // into the next test.
    QToolTip::hideText();
}

void TestFolderPicker::aNewNameStopsAtTheServicesLimit()
{
    PickerFixture f;
    // Typed key by key as a user would. The 20 keys past the limit must be dropped without
    // clearing or replacing what is there.
    QTest::keyClicks(f.picker->field()->lineEdit(), QString(Folder::nameLimit + 20, u'n'));
    QCOMPARE(f.picker->field()->text(), QString(Folder::nameLimit, u'n'));
    QCOMPARE(f.picker->rows().name, QString(Folder::nameLimit, u'n'));
    QVERIFY(f.picker->row(FolderPickerRows::newKey));
}

// A highlight that typing hides comes back when the text brings its row back.
void TestFolderPicker::storedSelectionComesBack()
{
    PickerFixture f;
    // From F1, two steps down store F3. Typing "read" moves just the shown highlight to F4; the
    // stored choice has to survive for the empty text to bring F3 back.
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    QCOMPARE(f.picker->rows().current, QStringLiteral("F3"));
    QVERIFY(f.picker->row("F3")->isSelected());
    f.type(QStringLiteral("read"));
    QCOMPARE(f.picker->rows().current, QStringLiteral("F4"));
    QVERIFY(f.picker->row("F4")->isSelected());
    f.type(QString());
    QCOMPARE(f.picker->rows().current, QStringLiteral("F3"));
    QVERIFY(f.picker->row("F3")->isSelected());
    // F1 is where the highlight would go if the choice had been lost, and two rows must not look
    // selected at once.
    QVERIFY(!f.picker->row("F1")->isSelected());
}

void TestFolderPicker::returnFilesIntoTheCurrentFolder()
{
    PickerFixture f;
    f.service.route("POST", "/api/folders/F4/items", ScriptedResponse::json(200, QByteArray("{}")));
    // With the spaces trimmed this names the folder Reading, so Return has the one row F4 to act
    // on.
    f.type(QStringLiteral("  reading "));
    QVERIFY(!f.picker->row(FolderPickerRows::newKey));
    f.key(Qt::Key_Return);
    // Read without waiting: the sheet accepts and hides within the key press, before the service
    // has answered.
    QCOMPARE(f.picker->result(), int(QDialog::Accepted));
    QVERIFY(!f.picker->isVisible());
    // A second press before the sheet is gone hands nothing over again.
    f.key(Qt::Key_Return);
    QTRY_VERIFY(f.model->presentation().toast());
    // The toast takes the folder's own spelling, not the "reading" that was typed.
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("Added to Reading"));
    // Nothing held tells whether i1 was there: its detail is asked for before the add.
    QCOMPARE(requestLines(f), (QStringList {"GET /api/items/i1", "POST /api/folders/F4/items"}));
    QCOMPARE(f.service.lastRequest().body, QByteArray(R"({"item_ids":["i1"]})"));
}

void TestFolderPicker::clickFilesIntoThatFolder()
{
    PickerFixture f;
    f.service.route("POST", "/api/folders/F2/items", ScriptedResponse::json(200, QByteArray("{}")));
    SheetRow *drafts = f.picker->row("F2");
    QVERIFY(drafts);
    QCOMPARE(drafts->objectName(), QStringLiteral("folder.F2"));
    // The highlight is still on F1, so the path with F2 shows that a click files into the clicked
    // row and not the highlighted one.
    QTest::mouseClick(drafts, Qt::LeftButton);
    QCOMPARE(f.picker->result(), int(QDialog::Accepted));
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(requestLines(f), (QStringList {"GET /api/items/i1", "POST /api/folders/F2/items"}));
}

// The sheet closes at once; the model's work goes on without it.
void TestFolderPicker::newRowCreatesReloadsAndAdds()
{
    PickerFixture f;
    f.service.route("POST", "/api/folders", ScriptedResponse::json(200, madePicked));
    f.service.route("GET", "/api/folders", ScriptedResponse::json(200, "[" + madePicked + "]"));
    f.service.route("POST", "/api/folders/F9/items", ScriptedResponse::json(200, QByteArray("{}")));
    // The trailing space must be missing from the offer's label and so from the folder's name.
    f.type(QStringLiteral("Recipes "));
    SheetRow *made = f.picker->row(FolderPickerRows::newKey);
    QVERIFY(made);
    // Folder rows are named "folder." and their id; the offer has no id yet and stays unnamed.
    QVERIFY(made->objectName().isEmpty());
    QCOMPARE(made->findChild<ElidedText *>()->text(), QStringLiteral("New folder “Recipes”"));
    f.key(Qt::Key_Return);
    QVERIFY(!f.picker->isVisible());
    // Destroys the picker before the event loop has run again, so the three requests can't depend
    // on it being alive.
    f.picker.reset();
    QTRY_VERIFY(f.model->presentation().toast());
    // The order matters: the add needs the id from the create. Unlike filing into an existing
    // folder, no detail of i1 is asked for first.
    QCOMPARE(requestLines(f),
             (QStringList {"POST /api/folders", "GET /api/folders", "POST /api/folders/F9/items"}));
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("Added to Recipes"));
}

void TestFolderPicker::returnWithoutRowsKeepsTheSheet()
{
    PickerFixture f;
    // Emptying the list under the open sheet must bring up the label at once, without a turn of
    // the event loop.
    AppModelSeed::setFolders(*f.model, {});
    QVERIFY(f.picker->emptyLabel()->isVisible());
    QCOMPARE(f.picker->emptyLabel()->text(), FolderPicker::noFoldersText);
    f.key(Qt::Key_Down);
    // There is no highlighted row to accept, so Return has to leave the sheet open rather than
    // close it with nothing filed.
    f.key(Qt::Key_Return);
    QVERIFY(f.picker->isVisible());
    QCOMPARE(f.service.requestCount(), 0);
}

void TestFolderPicker::escapeSendsNothing()
{
    PickerFixture f;
    // Typing a new name first puts the highlight on the offer, so a wrongly accepted sheet would
    // show up as a create request.
    f.type(QStringLiteral("Recipes"));
    f.key(Qt::Key_Escape);
    QCOMPARE(f.picker->result(), int(QDialog::Rejected));
    QVERIFY(!f.picker->isVisible());
    QCOMPARE(f.service.requestCount(), 0);
    QVERIFY(!f.model->presentation().toast());
}

void TestFolderPicker::rowsFollowAFolderReload()
{
    PickerFixture f;
    // No folder in the nested tree contains "rec", so the offer alone is listed and highlighted.
    f.type(QStringLiteral("rec"));
    QCOMPARE(f.picker->rows().keys, QStringList {"new"});
    QList<Folder> more = nestedTree();
    more << folderNamed("F9", "Recipes", 0);
    AppModelSeed::setFolders(*f.model, more);
    QCOMPARE(f.picker->rows().keys, (QStringList {"new", "F9"}));
    QVERIFY(f.picker->row("F9"));
    // The highlight moves from the offer to the folder that arrived, because it was on the offer
    // by fallback and not by choice.
    QVERIFY(f.picker->row("F9")->isSelected());
}

// A popover that closed just before the sheet opened keeps no click-guard on the field.
void TestFolderPicker::fieldTakesTheFocusPastAPopover()
{
    // PickerFixture shows its picker at once, but here the popover has to close between building
    // the sheet and showing it.
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    AppModelSeed::setFolders(model, nestedTree());
    FolderPicker picker(model, target());
    notePopoverClosed(*fixture.clock);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(!popoverJustClosed(*fixture.clock));
    QTRY_VERIFY(picker.field()->isFocused());
    // While its field is focused the picker counts as one typing source. Its name is the fixed
    // prefix, a "#" and a part that the test leaves open.
    QCOMPARE(model.typingSources().size(), 1);
    QVERIFY(model.typingSources().begin()->startsWith(FolderPicker::typingSource + u'#'));
    QCOMPARE(picker.field()->fieldID(), QStringLiteral("folder.field"));

    // Something takes the focus meanwhile; the second turn gives it back.
    picker.field()->setFocused(false);
    QVERIFY(!picker.field()->isFocused());
    // The guard is set again so that the second turn must clear it too, not just take the focus.
    notePopoverClosed(*fixture.clock);
    // The delay passes on the fixture's clock, moved by hand, so the test doesn't wait for it in
    // real time.
    fixture.clock->advance(FolderPicker::focusAgainDelay);
    QTRY_VERIFY(picker.field()->isFocused());
    QVERIFY(!popoverJustClosed(*fixture.clock));
}

void TestFolderPicker::scrollShowsTheSheetsSurface_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestFolderPicker::scrollShowsTheSheetsSurface()
{
    QFETCH(bool, dark);
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    AppModelSeed::setFolders(model, nestedTree());
    FolderPicker picker(model, target());
    picker.resize(FolderPicker::minimumWidth, FolderPicker::minimumHeight);
    // The viewport is a widget of its own and could fill itself from the desktop's palette.
    // Drawing in that palette lets such a fill show up against the sheet's canvas colour, which is
    // resolved for the picker because it differs between light and dark.
    const QImage image = renderInDesktopPalette(&picker, dark);
    auto *scroll = picker.findChild<QScrollArea *>(QStringLiteral("folder.scroll"));
    QVERIFY(scroll);
    MAVIX_COMPARE_COLOR(backgroundOf(image, &picker, scroll->viewport()),
                        Palette::canvas.resolved(&picker));
}

void TestFolderPicker::renders()
{
    Sheet sheet;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    for (const bool nested : {true, false}) {
        AppModelSeed::setFolders(model, nested ? nestedTree() : QList<Folder> {});
        for (const bool dark : {false, true}) {
            FolderPicker picker(model, target());
            picker.resize(FolderPicker::minimumWidth, FolderPicker::minimumHeight);
            // "r" matches Work, Drafts and Reading but equals none of them, so the picture holds
            // the offer, three rows and an indented child. The run without folders types nothing
            // and shows the empty label.
            if (nested)
                picker.field()->setText(QStringLiteral("r"));
            const QImage image = render(&picker, dark);
            QVERIFY(drawnIn(image, dark));
            const QString name
                = QStringLiteral("folderpicker-%1-%2")
                      .arg(nested ? QStringLiteral("nested") : QStringLiteral("none"),
                           dark ? QStringLiteral("dark") : QStringLiteral("light"));
            savePng(image, name);
            // Each of the four pictures is saved by itself and also gathered here, so they can be
            // compared side by side in the one saved below.
            sheet.add(image, name);
        }
    }
    sheet.save(QStringLiteral("sheet-folderpicker"), 2);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestFolderPicker)
#include "tst_folderpicker.moc"
