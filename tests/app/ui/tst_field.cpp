/*
 * Exercises a text field inside a real window: its hint and clear button, border colours, one-line
 * and multi-line entry, key handling and the static form it takes under a forced visual state.
 * Most tests build a Stage, set up its field, call show() and then read either the field's
 * accessors or the pixels of a fresh grab. Because show() activates the window, tests that need
 * the unfocused look drop the focus afterwards and grab again. Renders from many tests collect in
 * one sheet that is saved at the end of the run. The key hint labels and the drawnIn() check that
 * other renders rely on are tested here as well.
 */
#include "ui/keyhint.h"
#include "ui/mavixfield.h"
#include "ui/visualstate.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using KeyResult = MavixField::KeyResult;

namespace {

// A window with a single field in it. The field is created without a parent, and adding it to the
// layout hands it to the window, which then deletes it; the raw pointer is valid as long as the
// Stage is.
struct Stage
{
    QWidget window;
    MavixField *field;
    explicit Stage(const QString &prompt = QStringLiteral("Search your library"))
        : field(new MavixField(prompt))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(field);
        // The layout's minimum size makes the window taller than 10, so in effect only the width
        // is chosen here.
        window.resize(260, 10);
    }
    // Renders in the wanted appearance, then activates the window and grabs a second time, because
    // activation can move the focus and change the picture. The returned image is the later one. A
    // window that fails to become active only causes a warning, so checks that depend on focus may
    // then fail further on.
    QImage show(bool dark = false)
    {
        const QImage image = test::render(&window, dark);
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        return test::grab(&window);
    }
    // Takes the middle of the field's top row, clear of the corners. The field is a direct child
    // of the window, so its geometry is already in window coordinates: at x 8 and 244 wide, the
    // sample lies at x 8 + 122 = 130. This relies on one image pixel per widget unit.
    QColor borderPixel(const QImage &image) const
    {
        return image.pixelColor(field->geometry().topLeft() + QPoint(field->width() / 2, 0));
    }
};

// Finds the button by the name screen readers get, so renaming it breaks the tests that click it.
// Returns null when there is no match, and callers use the result unchecked.
QAbstractButton *clearButton(MavixField *field)
{
    const auto buttons = field->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->accessibleName() == QLatin1String("Clear"))
            return button;
    }
    return nullptr;
}

// Delivers a single event synchronously. Unlike QTest::keyClick, it can send a press without its
// release and can mark the press as an auto-repeat.
void sendKey(QWidget *target, QEvent::Type type, int key, const QString &text = {},
             bool autoRepeat = false, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Qt Test runs all the functions on one object, so the two members span the whole run instead of
// being rebuilt for each test.
class TestField : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    test::Sheet sheet;

private slots:
    // Runs once, after the last test function, unlike cleanup(), which would run after each.
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-field"), 2); }

    // Screen readers name the editor by the prompt, one line or several, and hear a new prompt.
    void theEditorIsNamedByItsPrompt()
    {
        Stage stage(QStringLiteral("Folder name"));
        QCOMPARE(stage.field->lineEdit()->accessibleName(), QStringLiteral("Folder name"));
        stage.field->setPrompt(QStringLiteral("New name"));
        QCOMPARE(stage.field->lineEdit()->accessibleName(), QStringLiteral("New name"));
        stage.field->setPrompt(QStringLiteral("Folder name"));
        // Switching to several lines brings in a different editor widget, which must take its name
        // from the prompt set earlier.
        stage.field->setLines(MavixField::LineRange {2, 4});
        const QList<QPlainTextEdit *> editors = stage.field->findChildren<QPlainTextEdit *>();
        QCOMPARE(editors.size(), 1);
        QCOMPARE(editors.first()->accessibleName(), QStringLiteral("Folder name"));
    }

    // Walks through the states in order: empty and unfocused shows the hint, focus hides it, and
    // text brings the clear button. The hint needs both conditions, no text and no focus.
    void hintAndClearButton()
    {
        Stage stage;
        stage.field->setHint(QStringLiteral("⌘K"));
        stage.field->setIcon(QStringLiteral("magnifyingglass"));
        stage.show();
        // Activating the window may have put the focus in the editor, which would hide the hint.
        stage.field->setFocused(false);
        QVERIFY(stage.field->isHintShown());
        QVERIFY(!stage.field->isClearButtonShown());
        sheet.add(test::grab(&stage.window), QStringLiteral("empty, hint, light"));

        stage.field->setFocused(true);
        QVERIFY(stage.field->isFocused());
        QVERIFY(!stage.field->isHintShown());
        QTest::keyClicks(stage.field->lineEdit(), QStringLiteral("cats"));
        QCOMPARE(stage.field->text(), QStringLiteral("cats"));
        QVERIFY(stage.field->isClearButtonShown());
        sheet.add(test::grab(&stage.window), QStringLiteral("typed, focused, light"));

        // Clearing leaves the focus in the field, so the hint stays away.
        QTest::mouseClick(clearButton(stage.field), Qt::LeftButton);
        QCOMPARE(stage.field->text(), QString());
        QVERIFY(stage.field->isFocused());
        QVERIFY(!stage.field->isClearButtonShown());
        QVERIFY(!stage.field->isHintShown());
        // Unfocused and empty: the hint is back.
        stage.field->setFocused(false);
        QVERIFY(stage.field->isHintShown());
    }

    // Modifier symbols become key names joined by plus signs in the order given, so "⇧⌘F" turns
    // into "Shift+Ctrl+F". A lone modifier gets no plus sign, and "esc", the arrows and the return
    // symbol pass through unchanged.
    void keyHintNamesThisBuildsKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escape") << "esc"
                                << "esc";
        QTest::newRow("command return") << "⌘↩"
                                        << "Ctrl+↩";
        QTest::newRow("command K") << "⌘K"
                                   << "Ctrl+K";
        QTest::newRow("shift command F") << "⇧⌘F"
                                         << "Shift+Ctrl+F";
        QTest::newRow("option alone") << "⌥"
                                      << "Alt";
        QTest::newRow("arrows") << "↑↓"
                                << "↑↓";
        QTest::newRow("return") << "↩"
                                << "↩";
    }
    void keyHintNamesThisBuildsKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QCOMPARE(KeyHint::displayText(keys), shown);
    }

    // The hover is never lifted before the field is focused, so the last colour check shows that
    // focus wins over hover.
    void borderFollowsFocusThenHover()
    {
        for (bool dark : {false, true}) {
            Stage stage;
            QImage image = stage.show(dark);
            stage.field->setFocused(false);
            // The image from show() was taken before the focus was dropped, so it cannot be used
            // for the resting colour.
            image = test::grab(&stage.window);
            MAVIX_COMPARE_COLOR(stage.borderPixel(image), Palette::line.resolved(dark));
            test::enter(stage.field);
            image = test::grab(&stage.window);
            sheet.add(image, QStringLiteral("hovered, %1").arg(dark ? "dark" : "light"));
            MAVIX_COMPARE_COLOR(stage.borderPixel(image), Palette::lineStrong.resolved(dark));
            stage.field->setFocused(true);
            image = test::grab(&stage.window);
            sheet.add(image,
                      QStringLiteral("hovered and focused, %1").arg(dark ? "dark" : "light"));
            MAVIX_COMPARE_COLOR(stage.borderPixel(image), Palette::inkFaint.resolved(dark));
            // The height stays the same with the focused border, so focusing does not shift the
            // layout around the field.
            QCOMPARE(stage.field->height(), MavixField::singleLineHeight);
        }
    }

    // A disabled field still follows the pointer and takes the stronger border, but a click does
    // not give it focus.
    void disabledField()
    {
        Stage stage;
        stage.field->setEnabled(false);
        QImage image = stage.show();
        stage.field->setFocused(false);
        test::enter(stage.field);
        QVERIFY(stage.field->isHoverActive());
        QCOMPARE(stage.field->borderColor(), Palette::lineStrong);
        QTest::mouseClick(stage.field, Qt::LeftButton, {}, QPoint(3, 14));
        QVERIFY(!stage.field->isFocused());
        image = test::grab(&stage.window);
        sheet.add(image, QStringLiteral("disabled, hovered, light"));
        // Surface at 0.45 over the window's canvas.
        const QColor inside = image.pixelColor(stage.field->geometry().topLeft() + QPoint(4, 4));
        const QColor canvas = Palette::canvas.resolved(false);
        // Mixes one colour channel at 45 % of the surface and 55 % of what lies behind. For a
        // surface of 255 over 200 that is 114.75 + 110 = 224.75, rounded to 225.
        const auto blend = [](int surface, int back) {
            return qRound(surface * 0.45 + back * 0.55);
        };
        MAVIX_COMPARE_COLOR(inside,
                            QColor(blend(255, canvas.red()), blend(255, canvas.green()),
                                   blend(255, canvas.blue())));
    }

    void clickAnywhereFocuses()
    {
        Stage stage;
        stage.field->setIcon(QStringLiteral("magnifyingglass"));
        stage.show();
        stage.field->setFocused(false);
        // The click goes to the field itself, 3 pixels from its left edge, and not to the editor
        // inside, so the field has to pass the focus on.
        QTest::mouseClick(stage.field, Qt::LeftButton, {}, QPoint(3, 14));
        QVERIFY(stage.field->isFocused());
        QCOMPARE(stage.field->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(clearButton(stage.field)->cursor().shape(), Qt::PointingHandCursor);
    }

    void forcedStateShowsAStaticLine_data()
    {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line, prompt") << false << QString();
        QTest::newRow("one line, text") << false << QStringLiteral("a note");
        QTest::newRow("several lines, text") << true << QStringLiteral("first\nsecond");
    }
    // Under a forced state the editor is hidden and a single static line takes its place, so even
    // a field of three to six lines shrinks to the one-line height. The text has to survive the
    // change in both directions.
    void forcedStateShowsAStaticLine()
    {
        QFETCH(bool, multiLine);
        QFETCH(QString, text);
        Stage stage(QStringLiteral("Write a note"));
        if (multiLine)
            stage.field->setLines(MavixField::LineRange {3, 6});
        stage.field->setText(text);
        const QImage editable = stage.show();
        // The state is set on the window, not on the field, so this also checks that it reaches
        // the widgets below.
        setForcedVisualState(&stage.window, MavixVisualState::Hover);
        QVERIFY(stage.field->isStatic());
        QVERIFY(stage.field->entry()->isHidden());
        QCOMPARE(stage.field->height(), MavixField::singleLineHeight);
        // The keys go to the window while the editor is hidden, and none of them may end up in the
        // text.
        QTest::keyClicks(&stage.window, QStringLiteral("xyz"));
        QCOMPARE(stage.field->text(), text);
        const QImage forced = test::grab(&stage.window);
        sheet.add(forced, QStringLiteral("forced hover: %1").arg(QTest::currentDataTag()));
        QVERIFY(forced != editable);
        QCOMPARE(stage.field->borderColor(), Palette::lineStrong);

        // An empty optional lifts the forced state, and the editor must come back.
        setForcedVisualState(&stage.window, std::nullopt);
        QVERIFY(!stage.field->isStatic());
        QVERIFY(!stage.field->entry()->isHidden());
    }

    // The static line shows the text, or the prompt when empty: two different pictures.
    void staticLineShowsTextOrPrompt()
    {
        Stage withText(QStringLiteral("Prompt"));
        withText.field->setText(QStringLiteral("Typed words"));
        // Forced before show(), so both pictures are of the static line. The prompts are equal,
        // which leaves the text as the only difference.
        setForcedVisualState(&withText.window, MavixVisualState::Rest);
        Stage withoutText(QStringLiteral("Prompt"));
        setForcedVisualState(&withoutText.window, MavixVisualState::Rest);
        QVERIFY(withText.show() != withoutText.show());
    }

    // The height follows the number of lines, held between three and six, plus a fixed 10. If a
    // line took 17 pixels, three lines would give 61, four 78, and eight would stop at the
    // six-line height of 112.
    void linesGrowWithinTheRange()
    {
        Stage stage(QStringLiteral("Write a note"));
        stage.field->setLines(MavixField::LineRange {3, 6});
        stage.show();
        auto *edit = stage.field->textEdit();
        QVERIFY(edit);
        const int three = stage.field->height();
        QVERIFY(three > MavixField::singleLineHeight);
        stage.field->setText(QStringLiteral("1\n2\n3\n4"));
        const int four = stage.field->height();
        // The line height is measured from the field's own growth, because the editor may space
        // lines wider than the font metrics say.
        const int line = four - three;
        QVERIFY(line >= edit->fontMetrics().lineSpacing());
        QCOMPARE(three, 3 * line + 10);
        stage.field->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
        QCOMPARE(stage.field->height(), 6 * line + 10);
        // Going from eight lines to five checks that the field also shrinks again.
        stage.field->setText(QStringLiteral("1\n2\n3\n4\n5"));
        QCOMPARE(stage.field->height(), 5 * line + 10);
        sheet.add(test::grab(&stage.window), QStringLiteral("several lines, grown to six"));
    }

    // The hook sees each press before the editor does, and its answer decides whether the editor
    // gets the key at all.
    void keysReachTheHookFirst()
    {
        Stage stage;
        QList<QPair<int, bool>> seen;
        stage.field->setOnKey([&](const QKeyEvent &key) {
            seen.append({key.key(), key.isAutoRepeat()});
            return key.key() == Qt::Key_Down ? KeyResult::Handled : KeyResult::Ignored;
        });
        stage.show();
        QWidget *entry = stage.field->entry();
        sendKey(entry, QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
        sendKey(entry, QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), true);
        sendKey(entry, QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
        sendKey(entry, QEvent::KeyPress, Qt::Key_Down);
        // Four events were sent but three were seen: the hook gets presses and repeats, not the
        // release.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0), qMakePair(int(Qt::Key_A), false));
        QCOMPARE(seen.at(1), qMakePair(int(Qt::Key_A), true));
        QCOMPARE(seen.at(2), qMakePair(int(Qt::Key_Down), false));
        // Ignored keys went on to the entry.
        QCOMPARE(stage.field->text(), QStringLiteral("aa"));
    }

    // The hook swallows both presses of x, so typing "axbx" leaves "ab".
    void handledKeysStopAtTheHook()
    {
        Stage stage;
        stage.field->setOnKey([](const QKeyEvent &key) {
            return key.text() == QLatin1String("x") ? KeyResult::Handled : KeyResult::Ignored;
        });
        stage.show();
        QTest::keyClicks(stage.field->entry(), QStringLiteral("axbx"));
        QCOMPARE(stage.field->text(), QStringLiteral("ab"));
    }

    // Return submits in both forms of the field. With several lines, Shift+Return adds a line
    // break and submits nothing.
    void returnSubmits()
    {
        Stage single;
        single.show();
        // A spy counts only signals sent after it is created, so it has to exist before the keys
        // are typed.
        QSignalSpy submittedOne(single.field, &MavixField::submitted);
        QTest::keyClicks(single.field->entry(), QStringLiteral("link"));
        QTest::keyClick(single.field->entry(), Qt::Key_Return);
        QCOMPARE(submittedOne.count(), 1);

        Stage several;
        several.field->setLines(MavixField::LineRange {1, 4});
        several.show();
        QSignalSpy submittedTwo(several.field, &MavixField::submitted);
        QTest::keyClicks(several.field->entry(), QStringLiteral("one"));
        QTest::keyClick(several.field->entry(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(several.field->entry(), QStringLiteral("two"));
        QCOMPARE(several.field->text(), QStringLiteral("one\ntwo"));
        QCOMPARE(submittedTwo.count(), 0);
        QTest::keyClick(several.field->entry(), Qt::Key_Return);
        QCOMPARE(submittedTwo.count(), 1);
        // The plain Return that submitted must not have added a line break of its own.
        QCOMPARE(several.field->text(), QStringLiteral("one\ntwo"));
    }

    // The entry is fetched again after setLines() because the editor is a different widget by
    // then, and the name has to be carried over to it.
    void fieldIDNamesTheEntry()
    {
        MavixField field(QStringLiteral("Email"));
        field.setFieldID(QStringLiteral("signin.email"));
        QCOMPARE(field.entry()->objectName(), QStringLiteral("signin.email"));
        field.setLines(MavixField::LineRange {2, 3});
        QCOMPARE(field.entry()->objectName(), QStringLiteral("signin.email"));
    }

    // A render counts as drawn only when something shows on the window colour, in the
    // appearance asked for: an empty window of either appearance never does.
    void drawnInWantsSomethingShown_data()
    {
        QTest::addColumn<bool>("withField");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("judgedDark");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("empty, light") << false << false << false << false;
        QTest::newRow("empty, dark") << false << true << true << false;
        QTest::newRow("field, light") << true << false << false << true;
        QTest::newRow("field, dark") << true << true << true << true;
        // This row and the next judge a good render by the wrong appearance, so a field that came
        // out light when dark was asked for counts as not drawn.
        QTest::newRow("field, light judged as dark") << true << false << true << false;
        QTest::newRow("field, dark judged as light") << true << true << false << false;
    }
    void drawnInWantsSomethingShown()
    {
        QFETCH(bool, withField);
        QFETCH(bool, dark);
        QFETCH(bool, judgedDark);
        QFETCH(bool, drawn);
        Stage stage;
        stage.field->setText(QStringLiteral("cats and dogs"));
        // Hiding the field leaves the bare window, which gives the empty rows their picture.
        stage.field->setVisible(withField);
        QCOMPARE(test::drawnIn(test::render(&stage.window, dark), judgedDark), drawn);
    }

    void darkRenders()
    {
        Stage empty;
        empty.field->setHint(QStringLiteral("/"));
        empty.field->setIcon(QStringLiteral("magnifyingglass"));
        empty.show(true);
        // The hint is hidden while the field has focus, so the focus goes before the grab.
        empty.field->setFocused(false);
        const QImage emptyImage = test::grab(&empty.window);
        QVERIFY(test::drawnIn(emptyImage, true));
        QVERIFY(empty.field->isHintShown());
        sheet.add(emptyImage, QStringLiteral("empty, hint, dark"));
        Stage typed;
        typed.field->setText(QStringLiteral("cats and dogs"));
        typed.show(true);
        const QImage typedImage = test::grab(&typed.window);
        QVERIFY(test::drawnIn(typedImage, true));
        QVERIFY(typedImage != emptyImage);
        sheet.add(typedImage, QStringLiteral("typed, focused, dark"));
    }
};

QTEST_MAIN(TestField)
#include "tst_field.moc"
