// The preview beside the list in the main window at the sample service: stepping through
// Everything shows each item's detail view there and fetches the item; "a", a new name and
// Return file the previewed item into a new folder, which the sidebar lists with its count and
// the item's detail lists among its folders; switched off and on, the preview starts afresh.

#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "item/folderpicker.h"
#include "item/itemdetailview.h"
#include "item/previewpane.h"
#include "library/listpane.h"
#include "state/itemstore.h"
#include "ui/mavixfield.h"

#include <QLineEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestPreviewEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    static QString previewedID(const PreviewPane &pane)
    {
        ItemDetailView *view = pane.detailView();
        return view && pane.isReady() ? view->id() : QString();
    }

    static std::optional<QString> detailFolderID(AppModel &model, const QString &item,
                                                 const QString &name)
    {
        const std::optional<ItemDetail> detail = model.items().cached(item);
        if (!detail || !detail->folders)
            return std::nullopt;
        for (const ItemFolder &folder : *detail->folders)
            if (folder.name == name)
                return folder.id;
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("preview@example.com"));
    }

    void stepThroughAndFile()
    {
        MainWindowStage stage(m_fixture, {1400, 900});
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        QTRY_VERIFY(!model.folders().isEmpty());
        ListModel &everything = stage.everything();

        // The list pane of Everything holds the preview in its column.
        auto *listPane = window.findChild<ListPane *>();
        QVERIFY(listPane);
        auto *pane = qobject_cast<PreviewPane *>(listPane->preview());
        QVERIFY(pane);
        QTRY_VERIFY(pane->isVisible());
        QCOMPARE(pane->width(), listPane->shownPreviewWidth());

        everything.setSelection(std::nullopt);
        QTRY_VERIFY(pane->emptyState()->isVisible());
        const QList<BrowseRow> rows = everything.rows();
        for (const BrowseRow &row : rows) {
            stage.press(Qt::Key_J);
            QCOMPARE(everything.selection(), row.id);
            QTRY_COMPARE(previewedID(*pane), row.id);
            QVERIFY(pane->detailView()->isPreview());
            QTRY_VERIFY2(model.items().cached(row.id) || model.items().failure(row.id),
                         qPrintable(row.id));
        }
        const QString item = rows.last().id;
        QTRY_VERIFY(model.items().cached(item));

        stage.press(Qt::Key_A);
        QCOMPARE(model.presentation().folderPickerFor().value_or(ItemRef {}).id, item);
        auto *picker = window.findChild<FolderPicker *>();
        QVERIFY(picker);
        QTRY_VERIFY(picker->field()->isFocused());
        const QString name = QStringLiteral("Read beside the list");
        QTest::keyClicks(picker->field()->lineEdit(), name);
        QTest::keyClick(picker->field()->lineEdit(), Qt::Key_Return);
        QVERIFY(!model.presentation().folderPickerFor());

        QTRY_VERIFY(detailFolderID(model, item, name).has_value());
        const QString folder = *detailFolderID(model, item, name);
        QTRY_COMPARE(stage.sidebarLineText("mine:" + folder), name + QStringLiteral(", 1"));
        // The preview still shows the item it filed.
        QCOMPARE(previewedID(*pane), item);

        // Switched off, the preview lets go of the item; switched on, it shows the selection at
        // once.
        model.layout().setShowPreview(false);
        QTRY_VERIFY(!pane->isVisible());
        QVERIFY(!pane->shown());
        QVERIFY(!pane->detailView());
        model.layout().setShowPreview(true);
        QTRY_VERIFY(pane->isVisible());
        QCOMPARE(previewedID(*pane), item);
    }
};

QTEST_MAIN(TestPreviewEndToEnd)
#include "tst_previewendtoend.moc"
