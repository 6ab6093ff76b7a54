// Typing sources on real inputs in a window: the key follows the focus in and out, a focus just
// after a popup menu closed is refused, and hidden or destroyed inputs leave no key behind.

#include "manualclock.h"

#include "ui/mavixfield.h"
#include "ui/textediting.h"
#include "ui/typingsource.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A window with a field (the kit's, whose focus lies in its line edit) and a plain line edit,
// and the set of typing keys that sources keep, as the app model keeps it.
struct TypingStage
{
    TypingStage()
    {
        auto *column = new QVBoxLayout(&window);
        field = new MavixField(QStringLiteral("Filter"), &window);
        other = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(other);
        window.show();
        window.activateWindow();
    }

    // Active, with the keyboard in the plain line edit (activation gives it to the first field).
    bool active()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus();
        return QTest::qWaitFor([this] { return other->hasFocus(); });
    }
    const QSet<QString> &typing() const { return keys; }

    TypingSource *attach(const QString &name, QWidget *input)
    {
        return new TypingSource(name, input, clock, [this](const QString &key, bool on) {
            if (on)
                keys.insert(key);
            else
                keys.remove(key);
        });
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QSet<QString> keys;
    QWidget window;
    MavixField *field = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace

class TestTypingSource : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { clearPopoverClosed(); }

    void theKeyFollowsTheFocus()
    {
        TypingStage stage;
        QVERIFY(stage.active());
        auto *source = stage.attach(QStringLiteral("list.filter"), stage.field);
        QVERIFY(source->key().startsWith(QStringLiteral("list.filter#")));
        QCOMPARE(source->key().size(), QStringLiteral("list.filter#").size() + 36);
        QVERIFY(stage.typing().isEmpty());

        stage.field->setFocused(true);
        QTRY_VERIFY(stage.field->lineEdit()->hasFocus());
        QCOMPARE(stage.typing(), QSet<QString> {source->key()});

        stage.other->setFocus();
        QTRY_VERIFY(stage.other->hasFocus());
        QVERIFY(stage.typing().isEmpty());
    }

    void twoInputsOfOneNameKeepTheirOwnKeys()
    {
        TypingStage stage;
        QVERIFY(stage.active());
        auto *first = stage.attach(QStringLiteral("item.note"), stage.field);
        auto *second = stage.attach(QStringLiteral("item.note"), stage.other);
        QVERIFY(first->key() != second->key());
        stage.field->setFocused(true);
        QTRY_COMPARE(stage.typing(), QSet<QString> {first->key()});
        stage.other->setFocus();
        QTRY_COMPARE(stage.typing(), QSet<QString> {second->key()});
    }

    void anInputFocusedAlreadyRegistersAtOnce()
    {
        TypingStage stage;
        QVERIFY(stage.active());
        auto *source = stage.attach(QStringLiteral("folder.field"), stage.other);
        QCOMPARE(stage.typing(), QSet<QString> {source->key()});
    }

    void aFocusJustAfterAMenuClosedIsRefused()
    {
        TypingStage stage;
        QVERIFY(stage.active());
        auto *source = stage.attach(QStringLiteral("sidebar.filter"), stage.field);
        notePopoverClosed(*stage.clock);
        stage.clock->advance(500ms);
        stage.field->setFocused(true);
        QVERIFY(!stage.field->lineEdit()->hasFocus());
        QVERIFY(stage.typing().isEmpty());
        // The second ending runs on the next turn of the event loop.
        stage.field->lineEdit()->setFocus();
        QTRY_VERIFY(!stage.field->lineEdit()->hasFocus());
        QVERIFY(stage.typing().isEmpty());

        stage.clock->advance(600ms);
        stage.field->setFocused(true);
        QTRY_VERIFY(stage.field->lineEdit()->hasFocus());
        QCOMPARE(stage.typing(), QSet<QString> {source->key()});
    }

    void hidingOrDestroyingTheInputRemovesTheKey()
    {
        TypingStage stage;
        QVERIFY(stage.active());
        stage.attach(QStringLiteral("list.filter"), stage.field);
        stage.field->setFocused(true);
        QTRY_COMPARE(stage.typing().size(), 1);
        stage.field->hide();
        QVERIFY(stage.typing().isEmpty());

        stage.field->show();
        stage.field->setFocused(true);
        QTRY_COMPARE(stage.typing().size(), 1);
        delete stage.field;
        QVERIFY(stage.typing().isEmpty());
    }
};

QTEST_MAIN(TestTypingSource)
#include "tst_typingsource.moc"
