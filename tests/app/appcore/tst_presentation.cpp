// What is presented over the library window: the one rule over each kind of presentation, and
// what a sign-out closes.

#include "appcore/presentation.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;

namespace {

// Each table row puts one kind of presentation up on a fresh Presentation, checks what over()
// reports, then calls clearForSignOut() and checks whether the kind is still up. The kind travels
// as a string: present() turns it into a setter call and isUp() turns it back into a getter, so
// both functions and the table have to spell it alike. Because a row shows one kind at most,
// combinations of several kinds are not covered here.
ItemRef someItem()
{
    ItemRef item;
    item.id = QStringLiteral("x");
    return item;
}

// Puts one kind of presentation up, named as its field is.
void present(Presentation &presentation, const QString &kind)
{
    // The chain ends in a check that the name is empty, so a kind that no branch knows fails with
    // its own name as the message.
    if (kind == QLatin1String("findOpen"))
        presentation.setFindOpen(true);
    else if (kind == QLatin1String("saveDraft"))
        presentation.setSaveDraft(SaveDraft::make());
    else if (kind == QLatin1String("folderPickerFor"))
        presentation.setFolderPickerFor(someItem());
    else if (kind == QLatin1String("showKeys"))
        presentation.setShowKeys(true);
    else if (kind == QLatin1String("actionsFor"))
        presentation.setActionsFor(someItem());
    else if (kind == QLatin1String("menuAttached"))
        presentation.setMenuAttached(true);
    else if (kind == QLatin1String("itemMenuOpen"))
        presentation.setItemMenuOpen(true);
    else if (kind == QLatin1String("namingFolder"))
        presentation.setNamingFolder(true);
    else if (kind == QLatin1String("namingDevice"))
        presentation.setNamingDevice(SignInDevice {});
    else if (kind == QLatin1String("menuFor"))
        presentation.setMenuFor(QStringLiteral("x"));
    else if (kind == QLatin1String("toast"))
        presentation.setToast(Toast::make(QStringLiteral("Archived")));
    else
        QVERIFY2(kind.isEmpty(), qPrintable(kind));
}

// Whether the kind of presentation is still up.
bool isUp(const Presentation &presentation, const QString &kind)
{
    // The map is built anew on each call, so the same lookup works before and after the sign-out.
    // Kinds held as optionals count as up when they have a value.
    const QHash<QString, bool> up {
        {"findOpen", presentation.findOpen()},
        {"saveDraft", presentation.saveDraft().has_value()},
        {"folderPickerFor", presentation.folderPickerFor().has_value()},
        {"showKeys", presentation.showKeys()},
        {"actionsFor", presentation.actionsFor().has_value()},
        {"menuAttached", presentation.menuAttached()},
        {"itemMenuOpen", presentation.itemMenuOpen()},
        {"namingFolder", presentation.namingFolder()},
        {"namingDevice", presentation.namingDevice().has_value()},
        {"menuFor", presentation.menuFor().has_value()},
        {"toast", presentation.toast().has_value()},
    };
    // A key that is not in the map gives false, which is what the "nothing" row with its empty
    // kind relies on.
    return up.value(kind);
}

} // namespace

class TestPresentation : public QObject
{
    Q_OBJECT

private slots:
    void eachKind_data();
    void eachKind();
};

void TestPresentation::eachKind_data()
{
    // The column names and types have to match the QFETCH lines in eachKind().
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("find");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("staysAfterSignOut");

    QTest::newRow("nothing") << "" << false << false << false;
    // The find palette has a flag of its own: find is true while window stays false.
    QTest::newRow("find palette") << "findOpen" << true << false << false;
    // A failed save can be shown again after the next sign-in.
    QTest::newRow("save sheet") << "saveDraft" << false << true << true;
    QTest::newRow("folder picker") << "folderPickerFor" << false << true << false;
    // The keys sheet does not depend on a session's items, and a sign-out leaves it up, unlike the
    // folder picker above.
    QTest::newRow("keys sheet") << "showKeys" << false << true << true;
    QTest::newRow("actions dialog") << "actionsFor" << false << true << false;
    QTest::newRow("row menu on screen") << "menuAttached" << false << true << false;
    QTest::newRow("item page menu") << "itemMenuOpen" << false << true << false;
    QTest::newRow("new folder alert") << "namingFolder" << false << true << false;
    QTest::newRow("device name sheet") << "namingDevice" << false << true << true;
    // Asked for but not on screen yet: only "a" waits for it.
    QTest::newRow("row menu asked for") << "menuFor" << false << false << false;
    // A toast sets neither flag, so any() stays false while it is up, yet a sign-out still takes
    // it down.
    QTest::newRow("toast") << "toast" << false << false << false;
}

void TestPresentation::eachKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, find);
    QFETCH(bool, window);
    QFETCH(bool, staysAfterSignOut);

    Presentation presentation;
    present(presentation, kind);
    // Confirms that the setter took effect; without this, a row expecting false throughout, such
    // as the toast, could pass with nothing shown.
    QCOMPARE(isUp(presentation, kind), !kind.isEmpty());
    const PresentedOver over = presentation.over();
    QCOMPARE(over.find, find);
    QCOMPARE(over.window, window);
    // any() joins the two flags: the keys sheet gives false || true, so true, and the toast false
    // || false, so false.
    QCOMPARE(over.any(), find || window);

    presentation.clearForSignOut();
    QCOMPARE(isUp(presentation, kind), staysAfterSignOut);
}

QTEST_GUILESS_MAIN(TestPresentation)
#include "tst_presentation.moc"
