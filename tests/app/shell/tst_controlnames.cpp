// Every field and button a person can reach on the sign-in screen, the save sheet, the filters
// and the alerts has an accessible name, as the accessibility tree reports it.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "uitest.h"

#include "account/devicenameview.h"
#include "account/signinview.h"
#include "find/saveview.h"
#include "library/listpane.h"
#include "library/sidebarpane.h"
#include "shell/newfolderalert.h"
#include "shell/traywindow.h"
#include "ui/namealert.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QTest>

#include <functional>
#include <memory>

using namespace mavix;
using namespace mavix::test;

namespace {

using Screen = std::function<std::unique_ptr<QWidget>(AppModel &)>;

// The sidebar and the list pane side by side: the two filters.
std::unique_ptr<QWidget> libraryColumns(AppModel &model)
{
    // The window owns the layout and both panes as its children, so the returned pointer is all a
    // caller has to hold.
    auto window = std::make_unique<QWidget>();
    auto *row = new QHBoxLayout(window.get());
    row->addWidget(new SidebarPane(model, window.get()));
    row->addWidget(new ListPane(model, window.get()));
    window->resize(1100, 600);
    return window;
}

// Roles that a person types into or operates. Any other role, such as a label or a list, gives
// false and may go without a name; a new kind of control is checked only once its role is added
// here.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The shown controls under `node`, each as its role and name; for one without a name, its
// object name in brackets.
void collectControls(QAccessibleInterface *node, QStringList &named, QStringList &unnamed)
{
    // An invisible node ends the walk for everything below it as well. The null test covers a root
    // or a child that has no accessible interface.
    if (!node || node->state().invisible)
        return;
    if (isControl(node->role())) {
        // Trimmed, so a name made only of spaces counts as missing.
        const QString name = node->text(QAccessible::Name).trimmed();
        // A control of any role lands in `unnamed` when it has no name, but only text fields are
        // listed in `named`. A button called "Save" goes into neither list; a nameless text field
        // with the object name "x" gives "role 42 [x]".
        if (name.isEmpty())
            unnamed << QStringLiteral("role %1 [%2]")
                           .arg(int(node->role()))
                           .arg(node->object() ? node->object()->objectName() : QString());
        else if (node->role() == QAccessible::EditableText)
            named << name;
    }
    // Goes on below controls too, so the parts of a compound control are checked. Names are
    // gathered in tree order, parent before child.
    for (int i = 0; i < node->childCount(); ++i)
        collectControls(node->child(i), named, unnamed);
}

} // namespace

// Lets the factories be stored in the test table and fetched again. The macro has to stand outside
// every namespace.
Q_DECLARE_METATYPE(Screen)

class TestControlNames : public QObject
{
    Q_OBJECT

private slots:
    // A row holds a factory, not a widget, because the model a screen needs is made only when the
    // row runs.
    void everyControlIsNamed_data()
    {
        QTest::addColumn<Screen>("screen");
        // The names of the text fields it shows.
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("sign-in") << Screen([](AppModel &model) {
            return std::unique_ptr<QWidget>(new SignInView(model));
        }) << QStringList {"Email"};
        QTest::newRow("save sheet") << Screen([](AppModel &model) {
            return std::unique_ptr<QWidget>(new SaveView(model, SaveDraft {}));
        }) << QStringList {SaveView::valuePrompt, SaveView::notePrompt};
        // The order matters: the sidebar is added to the layout before the list pane, and its
        // filter is expected first.
        QTest::newRow("filters") << Screen(libraryColumns)
                                 << QStringList {"Filter sidebar", "Filter"};
        QTest::newRow("new-folder alert") << Screen([](AppModel &model) {
            return std::unique_ptr<QWidget>(new NewFolderAlert(model));
        }) << QStringList {"Name"};
        QTest::newRow("name alert") << Screen([](AppModel &) {
            return std::unique_ptr<QWidget>(
                new NameAlert(QStringLiteral("Rename"), QStringLiteral("Name"),
                              QStringLiteral("Rename"), QStringLiteral("Old")));
        }) << QStringList {"Name"};
        QTest::newRow("tray window") << Screen(
            [](AppModel &model) { return std::unique_ptr<QWidget>(new TrayWindow(model)); })
                                     << QStringList {"Paste a link, or type some text",
                                                     "Why? (optional)", "Find anything you saved"};
        // A device that still needs a name, next to another one called "Desk", so the screen is
        // built from a full sign-in result.
        QTest::newRow("device name") << Screen([](AppModel &model) {
            SignInDevice start;
            start.device.id = QStringLiteral("D1");
            start.device.name = QStringLiteral("Laptop");
            start.needsName = true;
            DeviceSummary other;
            other.id = QStringLiteral("D2");
            other.name = QStringLiteral("Desk");
            start.others << other;
            return std::unique_ptr<QWidget>(new DeviceNameView(model, start));
        }) << QStringList {DeviceNameView::namePrompt};
    }

    void everyControlIsNamed()
    {
        QFETCH(Screen, screen);
        QFETCH(QStringList, fields);
        AppModelFixture fixture;
        fixture.serveSession();
        AppModel &model = fixture.make();
        // The sidebar and the folders are seeded before the screen is built, so it finds them in
        // its constructor.
        AppModelSeed::setSidebar(model, sampleSidebar());
        AppModelSeed::setFolders(model, sampleFolders());
        // Declared after the fixture and so destroyed before it: the screen holds on to a model
        // that the fixture made.
        const std::unique_ptr<QWidget> shown = screen(model);
        shown->show();
        // Needed before the walk, which skips invisible nodes: in a window not yet shown it would
        // find no controls, and no nameless ones either.
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QStringList named;
        QStringList unnamed;
        collectControls(QAccessible::queryAccessibleInterface(shown.get()), named, unnamed);
        // The message lists all nameless controls of the screen at once, not just the first.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
        // Compares names and order exactly. As each row expects at least one field, a walk that
        // found nothing fails here.
        QCOMPARE(named, fields);
    }
};

QTEST_MAIN(TestControlNames)
#include "tst_controlnames.moc"
