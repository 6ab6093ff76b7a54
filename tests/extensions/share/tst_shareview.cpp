// The share window offscreen over a model at the stand-in service: each phase's body, outcome
// line and Save button, the keys, the preview's texts and renders in light and dark.

#include "share/sharemodel.h"
#include "share/shareview.h"

#include "awaittask.h"
#include "clientfixture.h"
#include "gatedsessionstore.h"
#include "manualclock.h"
#include "uitest.h"

#include "client/keyringtimeout.h"
#include "ui/busyindicator.h"
#include "ui/elidedtext.h"
#include "ui/fieldparts.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/textlabel.h"
#include "ui/tileview.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;
using Phase = ShareModel::Phase;

namespace {

// "new":true leads to savedNewText, the outcome the tests expect after a save.
const QByteArray shareSaved = "{\"item_id\":\"i1\",\"new\":true}";

// A model at the stand-in service and its window; the window is made before anything loads.
struct ViewFixture
{
    // Without a token the fixture is signed out. The model wants a shared_ptr, but the client is a
    // member of this fixture, so the pointer gets a deleter that does nothing; a normal one would
    // free a member.
    explicit ViewFixture(std::optional<QString> token = QStringLiteral("tok"))
        : client(std::move(token))
        , model(std::shared_ptr<APIClient>(&client.client, [](APIClient *) {}), clock)
        , view(model)
    {
        // Keeps each call, not just the last, so a test can tell one finish from two. True means
        // cancelled, false that the save was completed.
        model.setFinishHandler([this](bool cancelled) { finished.append(cancelled); });
    }

    void load(const QStringList &arguments)
    {
        // Returns when loading is over, so callers can compare the phase or the texts straight
        // away.
        await(model.load(ShareCommandLine::parse(arguments, true).input, -1));
    }
    // Loads, then saves against the given answer and waits for the phase.
    void saveWith(const ScriptedResponse &answer, Phase until)
    {
        // The route must be in place before save() sends the request.
        client.service.route("POST", "/v1/saves", answer);
        load({"--title", "Soup recipes", "https://example.com/soup"});
        model.save();
        // Runs the event loop until the phase is reached. If it times out, only this helper
        // returns; the test is marked as failed and runs on.
        QTRY_COMPARE(model.phase(), until);
    }

    // The order of the members matters: the model is built from the client and the clock, and the
    // view from the model. Destruction runs the other way, so the view goes before the model it
    // shows.
    ClientFixture client;
    // No test moves this clock, so whatever the model times with it, such as the pause after a
    // save, does not run out during a test.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ShareModel model;
    ShareView view;
    QList<bool> finished;
};

// Expects a fresh fixture, whose model is still loading. For "signedOut" the fixture must have
// been made without a token, since the load itself is an ordinary one.
void driveTo(ViewFixture &f, const QString &phase)
{
    if (phase == "loading")
        return;
    // "saving" is held by an answer delayed for 60 seconds, longer than a test looks at it; the
    // others settle before this returns. The sentence in the "failed" answer is the outcome text
    // that phases_data expects.
    if (phase == "ready")
        f.load({"--title", "Soup recipes", "https://example.com/soup"});
    else if (phase == "saving")
        f.saveWith(ScriptedResponse::json(200, shareSaved).withDelay(60s), Phase::saving);
    else if (phase == "done")
        f.saveWith(ScriptedResponse::json(200, shareSaved), Phase::done);
    else if (phase == "failed")
        f.saveWith(ScriptedResponse::json(500, QByteArray("{\"error\":\"The library is busy\"}")),
                   Phase::failed);
    else if (phase == "signedOut")
        f.load({"https://example.com/soup"});
}

// Leaves the window the way a row of cancelEndsOnce_data names.
void closeBy(ViewFixture &f, const QString &how)
{
    // Escape goes to the widget with the focus, as from a real keyboard. There is one only while
    // the window is active, so callers wait for that first.
    if (how == "button")
        QTest::mouseClick(f.view.cancelButton(), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        f.view.close();
}

} // namespace

// Most tests build their own ViewFixture, so no model, window or recorded request is carried from
// one row to the next.
class TestShareView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    void phases_data()
    {
        // A row names the phase for driveTo and then describes the whole window in it, so a new
        // phase needs a row here and a branch there.
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("body"); // busy, signedOut or item
        QTest::addColumn<QString>("outcome"); // empty: no outcome line
        QTest::addColumn<QString>("saveText");
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("loading") << "loading" << true << "busy"
                                 << ""
                                 << "Save" << false;
        QTest::newRow("ready") << "ready" << true << "item"
                               << ""
                               << "Save" << true;
        // The note and preview stay in view while the save is under way; just the button changes
        // its text and is disabled, which prevents a second save.
        QTest::newRow("saving") << "saving" << true << "item"
                                << ""
                                << "Saving…" << false;
        QTest::newRow("done") << "done" << true << "item" << ShareModel::savedNewText << "Save"
                              << false;
        // Save stays disabled after a failure: the window does not offer to try again.
        QTest::newRow("failed") << "failed" << true << "item"
                                << "The library is busy"
                                << "Save" << false;
        QTest::newRow("signed out") << "signedOut" << false << "signedOut"
                                    << ""
                                    << "Save" << false;
    }
    void phases()
    {
        QFETCH(QString, phase);
        QFETCH(bool, signedIn);
        QFETCH(QString, body);
        QFETCH(QString, outcome);
        QFETCH(QString, saveText);
        QFETCH(bool, saveEnabled);
        ViewFixture f(signedIn ? std::optional<QString>("tok") : std::nullopt);
        // Shown before the phase is reached, because isVisible() is false for any child of a
        // hidden window.
        f.view.show();
        driveTo(f, phase);
        ShareView &v = f.view;
        // The panel has the same size in each phase, so nothing jumps as it moves from one to the
        // next.
        QCOMPARE(v.size(), QSize(ShareView::panelWidth, ShareView::panelHeight));
        QCOMPARE(v.windowTitle(), QString("Save to Mavix"));
        // One body is visible at a time, and these four lines check that the others are hidden.
        // The note field comes and goes with the preview.
        QCOMPARE(v.busyIndicator()->isVisible(), body == "busy");
        QCOMPARE(v.signedOutLabel()->isVisible(), body == "signedOut");
        QCOMPARE(v.preview()->isVisible(), body == "item");
        QCOMPARE(v.noteField()->isVisible(), body == "item");
        QCOMPARE(v.outcomeLine()->isVisible(), !outcome.isEmpty());
        if (!outcome.isEmpty()) {
            QCOMPARE(v.outcomeLabel()->text(), outcome);
            // The symbol belongs to success alone; a failure is told by its text and the danger
            // colour.
            QCOMPARE(v.outcomeSymbol()->isVisible(), phase == "done");
            QCOMPARE(v.outcomeLabel()->color(),
                     phase == "done" ? Palette::positive : Palette::danger);
        }
        QCOMPARE(v.saveButton()->text(), saveText);
        QCOMPARE(v.saveButton()->isEnabled(), saveEnabled);
        // There must be a way out in each phase, even while loading or saving.
        QVERIFY(v.cancelButton()->isEnabled());
    }

    // Until the outcome, the line under the note says what the save leaves out.
    void whatIsLeftOutShowsUntilTheOutcome()
    {
        ViewFixture f;
        f.view.show();
        f.client.service.route("POST", "/v1/saves", ScriptedResponse::json(200, shareSaved));
        // Two links: the first is the one to save, the second makes up the "1 more link".
        f.load({"https://example.org/x", "https://example.org/y"});
        ShareView &v = f.view;
        // The outcome line is already used in the ready phase here, in a quiet colour and without
        // the symbol, so that it does not look like a result.
        QVERIFY(v.outcomeLine()->isVisible());
        QVERIFY(!v.outcomeSymbol()->isVisible());
        QCOMPARE(v.outcomeLabel()->text(), QString("1 more link is not saved."));
        QCOMPARE(v.outcomeLabel()->color(), Palette::inkSecondary);
        f.model.save();
        QTRY_COMPARE(f.model.phase(), Phase::done);
        // The same label now holds the result, and the notice about the second link is gone.
        QCOMPARE(v.outcomeLabel()->text(), ShareModel::savedNewText);
        QCOMPARE(v.outcomeLabel()->color(), Palette::positive);
    }

    void noteTakesTheFocusWhenReady()
    {
        ViewFixture f;
        f.view.show();
        // Focus is given only in an active window, so without this wait both focus checks would
        // say nothing about the view.
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        QVERIFY(!f.view.noteField()->isFocused());
        f.load({"https://example.com"});
        // The focus may arrive some turns of the event loop after the load, hence the retrying
        // check.
        QTRY_VERIFY(f.view.noteField()->isFocused());
    }

    void returnSavesOnlyWhenReady()
    {
        ViewFixture f;
        // A refusal ends in a phase that stays put, so Return can be tried again after the
        // outcome.
        f.client.service.route("POST", "/v1/saves",
                               ScriptedResponse::json(500, QByteArray("{\"error\":\"No\"}")));
        f.view.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        // Sent to the window itself, as the note does not have the focus while loading.
        QTest::keyClick(&f.view, Qt::Key_Return);
        QCOMPARE(f.model.phase(), Phase::loading);
        f.load({"https://example.com"});
        QTRY_VERIFY(f.view.noteField()->isFocused());
        QTest::keyClicks(QApplication::focusWidget(), "for later");
        // The model follows the note as it is typed; no separate step hands it over before the
        // save.
        QCOMPARE(f.model.note(), QString("for later"));
        // Return in the note saves and does not start a new line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Compared without waiting: the phase changes within the key press, before any answer can
        // arrive. That leaves no gap for a second Return.
        QCOMPARE(f.model.phase(), Phase::saving);
        QTRY_COMPARE(f.model.phase(), Phase::failed);
        // Tried both from the focused widget and from the window, since either could handle the
        // key. The count of 1 below shows that neither sent another save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(&f.view, Qt::Key_Return);
        QCOMPARE(f.client.service.requestCount(), 1);
        // Also shows that neither Return put a line break into the note.
        QCOMPARE(f.client.service.lastRequest().json()["note"].toString(), QString("for later"));
    }

    void cancelEndsOnce_data()
    {
        QTest::addColumn<QString>("how");
        // Three ways to leave, each carried out by closeBy. cancelAfterTheSaveCompletes uses the
        // same rows, so a way added here is tested there too.
        QTest::newRow("button") << "button";
        QTest::newRow("escape") << "escape";
        QTest::newRow("closing the window") << "close";
    }
    void cancelEndsOnce()
    {
        QFETCH(QString, how);
        ViewFixture f;
        f.view.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        f.load({"https://example.com"});
        closeBy(f, how);
        QCOMPARE(f.finished, QList<bool> {true});
        // Cancelling tells the finish handler and leaves the phase alone; there is no cancelled
        // phase to wait for.
        QCOMPARE(f.model.phase(), Phase::ready);
        // Closing after the work has ended must not report again, so the list still holds a single
        // entry.
        f.view.close();
        QCOMPARE(f.finished, QList<bool> {true});
        QCOMPARE(f.client.service.requestCount(), 0);
    }

    // A keyring that does not answer fails, and the preview shows what was handed over.
    void keyringTimeoutShowsWhatWasHandedOver_data()
    {
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        QTest::newRow("link") << "https://a.example/page"
                              << "a.example"
                              << "a.example/page";
        QTest::newRow("text") << "some words" << ShareView::textSnippetHeadline << "some words";
    }
    void keyringTimeoutShowsWhatWasHandedOver()
    {
        QFETCH(QString, shared);
        QFETCH(QString, headline);
        QFETCH(QString, detail);
        // Its session store holds back the answer until released, which stands for a keyring that
        // hangs. ViewFixture has no such store, so the model and view are made by hand.
        GatedKeyringFixture keyring;
        ShareModel model(std::shared_ptr<APIClient>(&keyring.client, [](APIClient *) {}),
                         keyring.clock);
        ShareView view(model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Not awaited yet: the load cannot end before the clock moves, and waiting here would
        // block the test.
        auto loading = model.load(ShareCommandLine::parse({shared}, true).input, -1);
        // The keyring must have been asked before time moves on. If the clock were advanced first,
        // the limit would start counting afterwards and never be reached.
        QTRY_COMPARE(keyring.store->callsStarted(), 1);
        // Moves the manual clock by the whole limit at once, so the test does not wait for it in
        // real time.
        keyring.clock->advance(GatedKeyringFixture::keyringLimit);
        await(std::move(loading));
        QCOMPARE(model.phase(), Phase::failed);
        QVERIFY(view.preview()->isVisible());
        // The preview comes from the arguments alone, so it can be shown although no session was
        // ever read.
        QCOMPARE(view.headlineLabel()->text(), headline);
        QCOMPARE(view.detailLabel()->text(), detail);
        QCOMPARE(view.outcomeLabel()->text(), KeyringTimeout::message);
        QVERIFY(!view.saveButton()->isEnabled());
        QCOMPARE(keyring.service.requestCount(), 0);
    }

    // Once the service has taken the save, closing the window in the pause after it is no
    // cancel: the work ends as completed.
    void cancelAfterTheSaveCompletes_data() { cancelEndsOnce_data(); }
    void cancelAfterTheSaveCompletes()
    {
        QFETCH(QString, how);
        ViewFixture f;
        f.view.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        // The model's clock stands still, so the window is still in the pause after the save when
        // closeBy runs.
        driveTo(f, "done");
        closeBy(f, how);
        // False means completed. A single entry also shows that closing did not report a cancel on
        // top of it.
        QCOMPARE(f.finished, QList<bool> {false});
        QCOMPARE(f.client.service.requestCount(), 1);
    }

    void preview_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        QTest::newRow("link") << QStringList {"https://www.example.com/a?b"} << "www.example.com"
                              << "www.example.com"
                              << "www.example.com/a?b";
        // A title takes over the headline; the tile keeps to the host as long as there is one.
        QTest::newRow("link with title")
            << QStringList {"--title", "Soup", "http://example.com/soup"} << "example.com"
            << "Soup"
            << "example.com/soup";
        QTest::newRow("scheme in capitals stays")
            << QStringList {"HTTPS://example.com/A"} << "example.com"
            << "example.com"
            << "HTTPS://example.com/A";
        // With neither host nor title the tile falls back to "?", and the bare scheme is not shown
        // as a detail.
        QTest::newRow("link without host") << QStringList {"https://"} << "?"
                                           << ""
                                           << "";
        // With no host to use, the title serves as the tile's key as well.
        QTest::newRow("link without host, titled")
            << QStringList {"--title", "Named", "http://"} << "Named"
            << "Named"
            << "";
        // Text has no host, so an untitled snippet gets the "?" tile and a fixed headline.
        QTest::newRow("text") << QStringList {"buy more tea"} << "?"
                              << "Text snippet"
                              << "buy more tea";
        QTest::newRow("titled text") << QStringList {"--title", "Tea", "buy more"} << "Tea"
                                     << "Tea"
                                     << "buy more";
        // A title alone is not something to save, yet it is still shown and the detail stays
        // empty.
        QTest::newRow("nothing usable, titled") << QStringList {"--title", "Only"} << "Only"
                                                << "Only"
                                                << "";
        // An empty title is no title: the headline stays.
        QTest::newRow("empty title")
            << QStringList {"--title=", "https://www.example.com/a"} << "www.example.com"
            << "www.example.com"
            << "www.example.com/a";
        // A title of spaces counts as none, so the headline is the same as for plain text.
        QTest::newRow("blank title, text")
            << QStringList {"--title", "  ", "buy", "more", "tea"} << "?"
            << "Text snippet"
            << "buy more tea";
    }
    void preview()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, tile);
        QFETCH(QString, headline);
        QFETCH(QString, detail);
        ViewFixture f;
        f.view.show();
        f.load(arguments);
        QCOMPARE(f.view.tile()->key(), tile);
        // QCOMPARE needs the same type on both sides, hence the conversion to qreal.
        QCOMPARE(f.view.tile()->tileSize(), qreal(ShareView::tileSide));
        // The tile must be drawn from its key alone, without an icon from elsewhere.
        QVERIFY(!f.view.tile()->usesRemoteIcon());
        QCOMPARE(f.view.headlineLabel()->text(), headline);
        QCOMPARE(f.view.detailLabel()->text(), detail);
    }

    void longTextsAreCut()
    {
        StillMotion still;
        ViewFixture f;
        f.client.service.route("POST", "/v1/saves",
                               ScriptedResponse::json(500, QByteArray("{\"error\":\"No\"}")));
        render(&f.view, false);
        // 36 characters repeated 30 times give 1,080, far more than the headline or the detail can
        // hold.
        const QString words = QString("many words of a long shared passage ").repeated(30);
        f.load({"--title", words, words});
        const ElidedText *headline = f.view.headlineLabel();
        const ElidedText *detail = f.view.detailLabel();
        // lines(width) is the layout at the full number of lines allowed. shownLines(), used
        // further down, is what remains when the panel is short of room.
        QCOMPARE(headline->lines(headline->width()).size(), ShareView::headlineLines);
        QCOMPARE(detail->lines(detail->width()).size(), ShareView::detailLines);
        QVERIFY(headline->isCut());
        QVERIFY(detail->lines(detail->width()).last().endsWith(QChar(0x2026)));

        // The note grows to four lines and no further; everything stays inside the panel.
        f.view.noteField()->setText("1\n2\n3\n4");
        // The new height is applied by the layout through the event loop; read straight away it
        // could still be the old one.
        QApplication::processEvents();
        const int fourLines = f.view.noteField()->height();
        // Twenty line breaks make 21 lines, the last one empty, against the four the field may
        // show.
        f.view.noteField()->setText(QString("more\n").repeated(20));
        QApplication::processEvents();
        QCOMPARE(f.view.noteField()->height(), fourLines);
        f.model.save();
        // The failure adds the outcome line below a note at its full height, which makes this the
        // fullest state the panel is tested in.
        QTRY_COMPARE(f.model.phase(), Phase::failed);
        QApplication::processEvents();
        savePng(grab(&f.view), "share-long-light");
        QCOMPARE(f.view.size(), QSize(ShareView::panelWidth, ShareView::panelHeight));
        // The bottom of a QRect is its last row of pixels, so a strict "less than" already means
        // that the two do not overlap.
        QVERIFY(f.view.noteField()->geometry().bottom() < f.view.outcomeLine()->geometry().top());
        QVERIFY(f.view.outcomeLine()->geometry().bottom() < f.view.saveButton()->geometry().top());
        // Where the full panel leaves less room the texts give up lines, still cut with "…".
        QVERIFY(!detail->shownLines().isEmpty());
        QVERIFY(detail->shownLines().last().endsWith(QChar(0x2026)));
        QVERIFY(headline->shownLines().last().endsWith(QChar(0x2026)));
    }

    void renders()
    {
        StillMotion still;
        Sheet contact;
        QImage readyLight;
        QImage failedLight;
        // Six phases in two looks give twelve images, each saved by itself and added to the
        // contact sheet.
        const QStringList phases {"loading", "signedOut", "ready", "saving", "done", "failed"};
        for (const bool dark : {false, true}) {
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            for (const QString &phase : phases) {
                // A new fixture for each image, since driveTo needs a model that is still loading.
                // Just the signed-out image goes without a token.
                ViewFixture f(phase == "signedOut" ? std::nullopt : std::optional<QString>("tok"));
                // The look is applied before the phase changes, so the image shows a window that
                // was updated while on screen.
                render(&f.view, dark);
                driveTo(f, phase);
                const QImage image = grab(&f.view);
                savePng(image, "share-" + phase + "-" + look);
                contact.add(image, look + " " + phase);
                if (!dark && phase == "ready")
                    readyLight = image;
                if (!dark && phase == "failed")
                    failedLight = image;
            }
        }
        contact.save(QStringLiteral("shareview"), 3);
        // The image is measured in device pixels and the panel in logical ones; at a ratio of 2
        // the image is twice as wide and high.
        QCOMPARE(readyLight.size(),
                 QSize(ShareView::panelWidth, ShareView::panelHeight)
                     * readyLight.devicePixelRatio());
        // If the grab missed the change of phase, both images would be the same. This is the one
        // check on content; the rest is for the eye.
        QVERIFY(readyLight != failedLight);
    }
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestShareView)
#include "tst_shareview.moc"
