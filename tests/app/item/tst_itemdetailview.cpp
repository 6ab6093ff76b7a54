// The item detail view at the stand-in service: which content shows for the store's state, the
// page's layouts, the notes section's fields and buttons, the keys that reach the view, a
// preview's scroll steps, and renders of the page, a worked-on item and the placeholder.

#include "appmodelfixture.h"
#include "heldanswers.h"
#include "testsupport.h"
#include "textfaults.h"
#include "uitest.h"

#include "item/detailactionbars.h"
#include "item/detailpage.h"
#include "item/detailsidecolumn.h"
#include "item/itemdetailloader.h"
#include "item/itemdetailview.h"
#include "item/notescontroller.h"
#include "item/notessection.h"
#include "state/itemstore.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace mavix;
using namespace mavix::test;

namespace {

// The one item that every test here fetches. The service routes spell its path out as
// "/api/items/itm_01", and the placeholder check expects the title "ITM_01", so a new id has to be
// changed in those places too.
const QString itemID = QStringLiteral("itm_01");

// The fixture detail with changes.
QJsonObject detailJson(const std::function<void(QJsonObject &)> &change = {})
{
    QJsonObject detail = QJsonDocument::fromJson(fixture("records/item-detail.json")).object();
    // Both picture addresses are nulled before `change` runs, so a stage has no picture to fetch
    // unless a test puts an address back, as the hero image test does with "image_url".
    detail.insert(QStringLiteral("image_url"), QJsonValue::Null);
    detail.insert(QStringLiteral("icon_url"), QJsonValue::Null);
    // A default-constructed std::function tests false. Calling it would throw, so the plain
    // fixture skips this step.
    if (change)
        change(detail);
    return detail;
}

// A model at the stand-in, which answers the item with `detail` (or `status`).
struct ViewStage
{
    // The item's route is set before the model is made, so no request of the model can come ahead
    // of it. Several tests call route() again for the same path later and count on the newer
    // answer from then on.
    explicit ViewStage(const QJsonObject &detail = detailJson(), int status = 200)
    {
        // `detail` matters only with status 200. Any other status answers {"error":"No"}, which is
        // the "No" that the "page 500" row looks for in the description.
        if (status == 200)
            fixture.service.route("GET", "/api/items/itm_01",
                                  ScriptedResponse::json(200, QJsonValue(detail)));
        else
            fixture.service.route("GET", "/api/items/itm_01",
                                  ScriptedResponse::json(status, QByteArray(R"({"error":"No"})")));
        model = &fixture.make();
    }

    // The detail fetched into the store, as the page or the preview pane does.
    void fetch() { model->items().ensure(itemID, true); }

    // The model pointer refers to what this fixture made. Tests declare the stage ahead of their
    // views, and locals are destroyed in reverse order, so a view is gone before the stage it
    // works on.
    AppModelFixture fixture;
    AppModel *model = nullptr;
};

// Searches the whole tree below the view and gives null when no TextLabel has that name. Callers
// use the result at once, so the content that holds the label must be up before the call.
TextLabel *labelNamed(const QWidget &view, const QString &name)
{
    return view.findChild<TextLabel *>(name);
}

// The list keeps the order in which findChildren() meets the buttons, and layouts() compares it as
// a list, so order counts too. isHidden() asks about the button's own state, where isVisible()
// would also be false because of a parent that is not shown.
QStringList buttonNames(const QWidget *holder)
{
    QStringList names;
    for (const MavixButton *button : holder->findChildren<MavixButton *>())
        if (!button->isHidden())
            names << button->objectName();
    return names;
}

// Focus is set through the field, while the keys go to the inner entry() widget one character at a
// time. The text so passes the same key handling as real typing, which setText() would skip.
void typeInto(MavixField *field, const QString &text)
{
    field->setFocused(true);
    QTest::keyClicks(field->entry(), text);
}

// The fixture detail whose first note reads `body`.
QJsonObject detailWithNote(const QString &body)
{
    // Keeps the id and date of the fixture's first note, so its change still goes to notes/n1, and
    // leaves it as the only note. toObject() gives a copy, which is why the changed note is put
    // back with a new array.
    return detailJson([&body](QJsonObject &d) {
        QJsonObject note = d.value("notes").toArray().at(0).toObject();
        note.insert("body", body);
        d.insert("notes", QJsonArray {note});
    });
}

// The body of the newest change of note n1 that reached the service.
QString lastNoteChange(const AppModelFixture &fixture)
{
    // Later requests overwrite earlier ones, so the last match in the log wins. Without any match
    // the result is an empty string, which lets QTRY_COMPARE keep polling until the change
    // arrives.
    QString body;
    for (const RecordedRequest &request : fixture.service.requests())
        if (request.method == "PATCH" && request.path == "/api/items/itm_01/notes/n1")
            body = request.json().toObject().value("body").toString();
    return body;
}

QByteArray pngOf(const QSize &size)
{
    // A QImage made from a size has uninitialised pixels, so the whole area is filled first and
    // the top left quarter second: for 800 x 400 that is a 400 x 200 block. Painting ends before
    // the image is encoded into the buffer.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0x2E7D6A));
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), QColor(0xE0A040));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Drives real ItemDetailView widgets against a scripted service. Most tests build a ViewStage,
// create a view on its model, and poll with the QTRY macros until answers have come in through the
// event loop. A test that calls fetch() and waits for the store before it makes the view finds the
// page there at once; otherwise it has to wait for view.page(). Tests that depend on keyboard
// focus first wait for the window to be active.
class TestItemDetailView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once for each row. QFETCH
    // finds a column by name, and its type has to match the one given to addColumn.
    void contentFollowsTheStore_data();
    void contentFollowsTheStore();
    void pageFadesInWhenTheDetailArrives();
    void whyAnItemCannotShowReadsWhole_data();
    void whyAnItemCannotShowReadsWhole();
    void layouts_data();
    void layouts();
    void heroImageLoadsOnlyOnThePage();
    void servicesTextIsPlain();
    void notesAddClearsTheFieldAndShowsTheReload();
    void aNoteOnItsWayShowsAsSending();
    void escapeInTheAddFieldOnlyDropsFocus();
    void editorKeepsItsTextUntilTheChangeIsTaken();
    void typingWhileAChangeIsSentIsKept_data();
    void typingWhileAChangeIsSentIsKept();
    void anUnsavedEditOutlivesTheView_data();
    void anUnsavedEditOutlivesTheView();
    void noteDates_data();
    void noteDates();
    void keys_data();
    void keys();
    void noteFocusRequestFocusesThePageField();
    void previewScrollSteps_data();
    void previewScrollSteps();
    void renders();
};

void TestItemDetailView::contentFollowsTheStore_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown"); // the content's object name
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString missing = ItemDetailView::missingTitle;
    const QString erased = ItemDetailLoader::erasedText;
    // Title and text stay empty because this row ends in the branch for fetched content, which
    // compares with the fixture's "A post" and the model's open item instead.
    QTest::newRow("page") << false << false << 200 << "item"
                          << ""
                          << "";
    QTest::newRow("page 404") << false << false << 404 << "item.unavailable" << missing << erased;
    QTest::newRow("page 500") << false << false << 500 << "item.unavailable" << missing << "No";
    QTest::newRow("preview 404") << true << true << 404 << "item.unavailable" << missing << erased;
    // The placeholder carries the object name "preview", the same as a preview with its detail, so
    // the name alone does not tell them apart. The banner text and the row's title do.
    QTest::newRow("preview 500, row") << true << true << 500 << "preview"
                                      << "" << DetailPlaceholder::bannerText;
    QTest::newRow("preview 500") << true << false << 500 << "item.unavailable"
                                 << ItemDetailView::unavailableTitle
                                 << ItemDetailView::unavailableText;
    // A 401 ends the session and leaves no failure on the item, so the row is still shown but
    // without a banner. The empty text stands for that.
    QTest::newRow("preview 401, row") << true << true << 401 << "preview"
                                      << ""
                                      << "";
}

// The content the loader decides on, each as its view: titles, descriptions, the banner.
void TestItemDetailView::contentFollowsTheStore()
{
    QFETCH(bool, preview);
    QFETCH(bool, withRow);
    QFETCH(int, status);
    QFETCH(QString, shown);
    QFETCH(QString, title);
    QFETCH(QString, text);
    StillMotion still;
    ViewStage stage(detailJson(), status);
    ItemDetailView view(*stage.model, itemID, preview,
                        withRow ? std::optional(sampleRow(itemID)) : std::nullopt);
    view.resize(600, 500);
    view.show();
    // Looked at right after show(), before the test waits for anything, so the page has not yet
    // taken in an answer and still shows its spinner.
    if (!preview)
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("item.spinner")));
    // A preview does not ask for the item itself. The fetch plays the part of the preview pane,
    // and the view has to follow what the store then holds.
    if (preview) {
        stage.fetch();
        // A 401 signs out instead of staying as the item's failure.
        QTRY_VERIFY(stage.model->items().failure(itemID) || !stage.model->signedIn());
    }
    // One request in both modes: the page's own first fetch, or the one made by fetch() for a
    // preview. A view that asked a second time by now would break the count.
    QTRY_COMPARE(stage.fixture.requestsTo("/api/items/itm_01"), 1);
    QTRY_VERIFY(!view.findChild<QWidget *>(QStringLiteral("item.spinner")));
    // For the page and the placeholder, the scroll area is the content whose name is compared.
    // When the item cannot show there is none, and the content is looked up by its name instead.
    QWidget *content = view.scrollArea();
    if (!content)
        content = view.findChild<QWidget *>(QStringLiteral("item.unavailable"));
    QVERIFY(content);
    QCOMPARE(content->objectName(), shown);
    if (shown == QLatin1String("item.unavailable")) {
        QCOMPARE(labelNamed(view, QStringLiteral("item.unavailable.title"))->text(), title);
        // Only a part of the description has to match here. whyAnItemCannotShowReadsWhole()
        // compares the full text.
        QVERIFY(labelNamed(view, QStringLiteral("item.unavailable.description"))
                    ->text()
                    .contains(text));
    } else if (withRow) {
        // Reached only by the preview rows that keep their placeholder, since "preview 404" has a
        // row too but ends in the branch above. A banner that is not there counts as empty text,
        // which is what the 401 row expects. "ITM_01" shows that the title comes from the row, as
        // the fetched detail would read "A post".
        auto *banner = view.findChild<SymbolText *>(QStringLiteral("item.banner"));
        QCOMPARE(banner ? banner->text() : QString(), text);
        QCOMPARE(labelNamed(view, QStringLiteral("item.title"))->text(), "ITM_01");
    } else {
        QTRY_COMPARE(labelNamed(view, QStringLiteral("item.title"))->text(), "A post");
        // Of all the rows only "page" gets here, and a page also reports its item to the model as
        // the open one.
        QCOMPARE(stage.model->openItem()->id, itemID);
    }
}

void TestItemDetailView::whyAnItemCannotShowReadsWhole_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("description");

    const QString longFailure = QStringLiteral(
        "The library is being moved to a new home and cannot answer for a few minutes; try "
        "again shortly.");
    // The service's own wording, "No such item.", is expected nowhere: a 404 shows the loader's
    // erasedText whatever the answer says. A 503 on the page shows the service's message
    // unchanged, and a preview without a row puts its own general text in place of even the long
    // message.
    QTest::newRow("missing, wide page") << false << 404 << QByteArray("No such item.")
                                        << QSize(1180, 720) << ItemDetailLoader::erasedText;
    QTest::newRow("missing, narrow page") << false << 404 << QByteArray("No such item.")
                                          << QSize(380, 520) << ItemDetailLoader::erasedText;
    QTest::newRow("first load failed, wide page")
        << false << 503 << longFailure.toUtf8() << QSize(1180, 720) << longFailure;
    QTest::newRow("preview failed without a row")
        << true << 503 << longFailure.toUtf8() << QSize(420, 520)
        << ItemDetailView::unavailableText;
}

// The title and the text of why an item cannot show are whole at any width: every line of
// them is in view, nothing cut at a side or below.
void TestItemDetailView::whyAnItemCannotShowReadsWhole()
{
    QFETCH(bool, preview);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    QFETCH(QSize, size);
    QFETCH(QString, description);
    StillMotion still;
    // Each theme gets a new stage and a new view, so the load and the layout are gone through from
    // the start in both.
    for (const bool dark : {false, true}) {
        ViewStage stage(detailJson(), status);
        // Replaces the "No" answer that the stage's constructor has set with this row's message.
        // It has to come before the fetch and the view, either of which may send the request.
        stage.fixture.service.route(
            "GET", "/api/items/itm_01",
            ScriptedResponse::json(status, QJsonObject {{"error", QString::fromUtf8(error)}}));
        // The failure is in the store before the preview is made, so the view starts out with it
        // and has no row to fall back on.
        if (preview) {
            stage.fetch();
            QTRY_VERIFY(stage.model->items().failure(itemID));
        }
        ItemDetailView view(*stage.model, itemID, preview);
        view.resize(size);
        // The image returned here is dropped, because a page may still be waiting for its answer.
        // The one that counts is grabbed below, once the description is visible.
        render(&view, dark);
        QTRY_VERIFY(view.findChild<QWidget *>(QStringLiteral("item.unavailable")));
        QTRY_VERIFY(labelNamed(view, QStringLiteral("item.unavailable.description"))->isVisible());
        const QImage image = grab(&view);
        // The row name becomes part of the file name with ", " turned into "-": "missing, wide
        // page" in dark gives "itemdetail-unavailable-missing-wide page-dark".
        savePng(image,
                QStringLiteral("itemdetail-unavailable-%1-%2")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(", ", "-"),
                         dark ? "dark" : "light"));
        TextLabel *title = labelNamed(view, QStringLiteral("item.unavailable.title"));
        TextLabel *text = labelNamed(view, QStringLiteral("item.unavailable.description"));
        QVERIFY(!title->text().isEmpty());
        QCOMPARE(text->text(), description);
        MAVIX_VERIFY_TEXT_WHOLE(&view);
        // Each is below the one before, inside the view.
        QVERIFY(title->geometry().bottom() < text->geometry().top());
        // A label's geometry is relative to its parent, so its lower edge is mapped into the view
        // before it is compared with the view's height.
        QVERIFY(text->mapTo(&view, QPoint(0, text->height())).y() <= view.height());
    }
}

// The page enters with a fade (on Motion); once it has run, no effect is left on it.
void TestItemDetailView::pageFadesInWhenTheDetailArrives()
{
    ViewStage stage;
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(800, 600);
    view.show();
    std::optional<qreal> first;
    // The effect is gone again once the fade has run, so polling could miss it. The slot reads it
    // as soon as the loader reports a change and keeps the opacity, not the pointer. Slots run in
    // the order of their connection, so this one comes after any that the view connected to the
    // signal while it was made.
    connect(&view.loader(), &ItemDetailLoader::changed, this, [&view, &first] {
        const auto *effect = view.page()
            ? qobject_cast<QGraphicsOpacityEffect *>(view.page()->graphicsEffect())
            : nullptr;
        if (effect && !first)
            first = effect->opacity();
    });
    QTRY_VERIFY(view.page());
    // Stays empty if the page came up without an effect, so this line proves that there was a fade
    // and the next that it did not start fully opaque.
    QVERIFY(first);
    QVERIFY(*first < 1);
    QTRY_VERIFY(!view.page()->graphicsEffect());
}

void TestItemDetailView::layouts_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("actionRow");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<QStringList>("rowButtons");
    QTest::newRow("page") << false << false << true << "" << false << QStringList {};
    QTest::newRow("compact page") << false << true << false << "item.compactActions" << true
                                  << QStringList {"item.visit", "item.folder"};
    QTest::newRow("preview") << true << false << false << "item.previewActions" << false
                             << QStringList {"item.visit", "item.folder", "item.openDetails"};
}

// Wide (the page) or narrow (compact, a preview), and the action row and toolbar of each.
void TestItemDetailView::layouts()
{
    QFETCH(bool, preview);
    QFETCH(bool, compact);
    QFETCH(bool, wide);
    QFETCH(QString, actionRow);
    QFETCH(bool, toolbar);
    QFETCH(QStringList, rowButtons);
    ViewStage stage;
    // The compact setting and the cached detail are both in place before the view is made, so the
    // page is built in its final layout and page() can be checked without waiting.
    stage.model->layout().setCompact(compact);
    stage.fetch();
    QTRY_VERIFY(stage.model->items().cached(itemID));
    ItemDetailView view(*stage.model, itemID, preview);
    view.resize(1000, 700);
    view.show();
    QVERIFY(view.page());
    QCOMPARE(view.page()->isWide(), wide);
    QCOMPARE(view.objectName(), preview ? "preview" : "item");
    QWidget *row = actionRow.isEmpty() ? nullptr : view.findChild<QWidget *>(actionRow);
    // An empty name in the table means that no action row is expected. For the wide page `row` is
    // null and the comparison is false with false; for the others the named row must exist.
    QCOMPARE(row != nullptr, !actionRow.isEmpty());
    if (row)
        QCOMPARE(buttonNames(row), rowButtons);
    QCOMPARE(view.findChild<QWidget *>(QStringLiteral("item.toolbar")) != nullptr, toolbar);
    // Key caps show outside the compact layout only.
    if (auto *folder = view.findChild<LabelledItemAction *>(QStringLiteral("item.folder"))) {
        QCOMPARE(folder->keyHint() != nullptr, !compact);
        // The tooltip names the key in the compact layout as well, where the button has no key
        // cap.
        QCOMPARE(folder->toolTip(), "Add to folder… (A)");
        if (folder->keyHint())
            QVERIFY(!folder->keyHint()->isOnPrimary());
        // The click does not open a picker inside the view. It leaves the item with the model's
        // presentation state, which is where the test looks for it.
        QTest::mouseClick(folder, Qt::LeftButton);
        QCOMPARE(stage.model->presentation().folderPickerFor()->id, itemID);
    }
    // There may be a Visit button without a key cap, as well as no button at all, so both are
    // tested first. Its cap is marked as sitting on a primary button, unlike the one on the folder
    // button.
    if (auto *visit = view.findChild<LabelledItemAction *>(QStringLiteral("item.visit"));
        visit && visit->keyHint())
        QVERIFY(visit->keyHint()->isOnPrimary());
    if (wide) {
        QWidget *main = view.findChild<QWidget *>(QStringLiteral("item.main"));
        // The main column may be narrower than its limit, but the side column has one fixed width
        // and begins to the right of the main column's end.
        QVERIFY(main->width() <= DetailPage::mainMaxWidth);
        auto *side = view.page()->findChild<DetailSideColumn *>();
        QCOMPARE(side->width(), DetailPage::sideWidth);
        QVERIFY(side->x() > main->x() + main->width());
    }
}

// The hero image comes through the hero loader on the page; a preview never shows it.
void TestItemDetailView::heroImageLoadsOnlyOnThePage()
{
    ViewStage stage;
    stage.fixture.service.route(
        "GET", "/cover.png",
        ScriptedResponse {200, {{"Content-Type", "image/png"}}, pngOf(QSize(800, 400))});
    // The address needs the port of the running service, so it is put together here and the item's
    // route is set a second time with it. That has to happen before fetch(), or the store would
    // get the stage's first detail, in which the picture is null.
    const QString address
        = QStringLiteral("http://127.0.0.1:%1/cover.png").arg(stage.fixture.service.port());
    stage.fixture.service.route("GET", "/api/items/itm_01",
                                ScriptedResponse::json(200, QJsonValue(detailJson([&](auto &d) {
                                                           d.insert("image_url", address);
                                                       }))));
    stage.fetch();
    QTRY_VERIFY(stage.model->items().cached(itemID));
    ItemDetailView preview(*stage.model, itemID, true);
    // The preview is made from the same cached detail as the page, picture address included, so
    // the missing HeroImage comes from the preview mode and not from the data.
    QVERIFY(!preview.findChild<HeroImage *>());
    ItemDetailView page(*stage.model, itemID, false);
    page.resize(1000, 700);
    page.show();
    auto *hero = page.findChild<HeroImage *>();
    QVERIFY(hero);
    QTRY_VERIFY(hero->isLoaded());
    QTRY_VERIFY(hero->isVisible());
    QCOMPARE(hero->height(), HeroImage::maxHeight);
    savePng(grab(&page), QStringLiteral("itemdetail-hero"));

    // A copy, so the changes below do not reach the store's detail. The rating is set back to
    // "general" before the address is changed, which leaves the file: address as the only reason
    // for the second refusal.
    ItemDetail adult = *stage.model->items().cached(itemID);
    adult.contentRating = QStringLiteral("adult");
    QVERIFY(!HeroImage::isShown(adult, false));
    adult.contentRating = QStringLiteral("general");
    adult.imageUrl = QStringLiteral("file:///etc/passwd");
    QVERIFY(!HeroImage::isShown(adult, false));
}

// "&" and markup from the service stay as written.
void TestItemDetailView::servicesTextIsPlain()
{
    ViewStage stage(detailJson([](QJsonObject &d) {
        d.insert("title", "Salt & <b>pepper</b>");
        d.insert("notes",
                 QJsonArray {QJsonObject {{"id", "n1"},
                                          {"body", "Mine & <i>yours</i>"},
                                          {"created_at", "2024-03-07T10:00:00Z"}}});
    }));
    stage.fetch();
    QTRY_VERIFY(stage.model->items().cached(itemID));
    ItemDetailView view(*stage.model, itemID, false);
    TextLabel *title = labelNamed(view, QStringLiteral("item.title"));
    QCOMPARE(title->text(), "Salt & <b>pepper</b>");
    // The text alone would read the same if the label drew it as markup, because text() returns
    // the string as it was set. The format decides how it is drawn, so it is checked as well.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    NoteCard *card = view.page()->notes()->cards().value(0);
    QCOMPARE(card->body()->text(), "Mine & <i>yours</i>");
    QCOMPARE(card->body()->textFormat(), Qt::PlainText);
}

// Add sends the trimmed text, empties the field at once, and the reload shows the note.
void TestItemDetailView::notesAddClearsTheFieldAndShowsTheReload()
{
    ViewStage stage;
    QJsonObject after = detailJson();
    after.insert("notes",
                 QJsonArray {after.value("notes").toArray().at(0),
                             QJsonObject {{"id", "n2"},
                                          {"body", "Bake on Sunday"},
                                          {"created_at", "2024-03-08T10:00:00Z"}}});
    // The item's answer changes only when the add arrives. A fetch before that still gets one
    // note, so two cards can only come from a reload after the add.
    stage.fixture.service.route("POST", "/api/items/itm_01/notes", [&](const RecordedRequest &) {
        stage.fixture.service.route("GET", "/api/items/itm_01",
                                    ScriptedResponse::json(200, QJsonValue(after)));
        return ScriptedResponse::json(200, QByteArray(R"({"id":"n2"})"));
    });
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(1000, 700);
    view.show();
    QTRY_VERIFY(view.page());
    NotesSection *notes = view.page()->notes();
    QVERIFY(!notes->addButton()->isEnabled());
    typeInto(notes->addField(), QStringLiteral("  Bake on Sunday "));
    QVERIFY(notes->addButton()->isEnabled());
    // A field being typed in is registered with the model under a name that begins with
    // "item.note#". The rest of the name is not fixed, so only the start is compared.
    QVERIFY(stage.model->typingSources().size() == 1);
    QVERIFY(stage.model->typingSources().values().first().startsWith("item.note#"));
    QTest::mouseClick(notes->addButton(), Qt::LeftButton);
    // Read straight after the click, without waiting, because the field must not depend on the
    // service's answer to become empty.
    QCOMPARE(notes->addField()->text(), QString());
    QVERIFY(!notes->addButton()->isEnabled());
    // The section is asked for anew on each try, since `notes` would dangle if the reload had
    // built another one. The last check then shows that it is still the same object.
    QTRY_COMPARE(view.page()->notes()->cards().size(), 2);
    QCOMPARE(view.page()->notes()->cards().last()->body()->text(), "Bake on Sunday");
    QCOMPARE(stage.model->presentation().toast()->text, AppModel::noteAddedText);
    // The section was kept: the field is the same one.
    QCOMPARE(view.page()->notes(), notes);
}

// The text leaves the field at once; until the service answers, the section says the note is
// being sent.
void TestItemDetailView::aNoteOnItsWayShowsAsSending()
{
    ViewStage stage;
    // Holds the answer back until release(0), so the time between sending and answer lasts as long
    // as the checks need, whatever the speed of the machine.
    HeldAnswers add({ScriptedResponse::json(200, QByteArray(R"({"id":"n2"})"))});
    stage.fixture.service.route("POST", "/api/items/itm_01/notes", add.handler());
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(1000, 700);
    view.show();
    QTRY_VERIFY(view.page());
    NotesSection *notes = view.page()->notes();
    QVERIFY(!notes->sendingLabel()->isVisible());
    typeInto(notes->addField(), QStringLiteral("Bake on Sunday"));
    QTest::mouseClick(notes->addButton(), Qt::LeftButton);
    QCOMPARE(notes->addField()->text(), QString());
    QVERIFY(notes->sendingLabel()->isVisible());
    QCOMPARE(notes->sendingLabel()->text(), NotesSection::sendingText);

    add.release(0);
    // The toast shows that the answer has been taken in. Only after that does a hidden sending
    // label say anything.
    QTRY_VERIFY(stage.model->presentation().toast());
    QCOMPARE(stage.model->presentation().toast()->text, AppModel::noteAddedText);
    QVERIFY(!view.page()->notes()->sendingLabel()->isVisible());
}

// Escape in the add field gives up its focus and nothing else: the text and the page stay.
void TestItemDetailView::escapeInTheAddFieldOnlyDropsFocus()
{
    ViewStage stage;
    // Puts the item on the model's path. If Escape got past the field and closed the page,
    // itemPath() below would no longer hold the item.
    stage.model->open(itemID);
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.page());
    MavixField *field = view.page()->notes()->addField();
    typeInto(field, QStringLiteral("half"));
    QVERIFY(view.hasNoteFocus());
    QTest::keyClick(field->entry(), Qt::Key_Escape);
    QVERIFY(!field->isFocused());
    QVERIFY(!view.hasNoteFocus());
    QCOMPARE(field->text(), "half");
    // The text is held in two places, the field and the model's draft for this item, and Escape
    // must clear neither. The typing source, on the other hand, goes with the focus.
    QCOMPARE(stage.model->noteDraft(itemID), "half");
    QCOMPARE(stage.model->itemPath(), QStringList {itemID});
    QVERIFY(stage.model->typingSources().isEmpty());
}

// The editor holds its text while the change is on its way (Save disabled) and after a
// failure; Escape closes it without a request.
void TestItemDetailView::editorKeepsItsTextUntilTheChangeIsTaken()
{
    ViewStage stage;
    // The delay of 200 ms leaves time to see Save disabled while the change is on its way. With an
    // immediate answer the failure could be in before the first look.
    stage.fixture.service.route("PATCH", "/api/items/itm_01/notes/n1",
                                ScriptedResponse::json(500, QByteArray(R"({"error":"Resting"})"))
                                    .withDelay(std::chrono::milliseconds(200)));
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.page());
    NotesSection *notes = view.page()->notes();
    QTest::mouseClick(notes->cards().first()->editButton(), Qt::LeftButton);
    QTRY_VERIFY(notes->editorField());
    QTRY_VERIFY(notes->editorField()->isFocused());
    QVERIFY(stage.model->typingSources().values().first().startsWith("item.note.edit#"));
    QCOMPARE(notes->editorField()->text(), "Try with less salt");
    notes->editorField()->setText(QStringLiteral("Try with more salt"));
    QVERIFY(notes->saveButton()->isEnabled());
    QTest::mouseClick(notes->saveButton(), Qt::LeftButton);
    // The button is tested for null before it is used, so a try that finds no Save button counts
    // as "not yet" and the polling goes on.
    QTRY_VERIFY(notes->saveButton() && !notes->saveButton()->isEnabled());
    QCOMPARE(notes->editorField()->text(), "Try with more salt");
    // The toast marks the failure as having arrived. From then on Save must become usable again
    // with the typed text still in the editor, so the person can simply try again.
    QTRY_VERIFY(stage.model->presentation().toast());
    QTRY_VERIFY(notes->saveButton() && notes->saveButton()->isEnabled());
    QCOMPARE(notes->editorField()->text(), "Try with more salt");

    // Counted just before Escape and compared at the end. An equal number shows that closing the
    // editor sent nothing, and the one card left shows that the note itself stayed.
    const qsizetype requests = stage.fixture.service.requests().size();
    QTest::keyClick(notes->editorField()->entry(), Qt::Key_Escape);
    QTRY_VERIFY(!notes->editorField());
    QCOMPARE(notes->cards().size(), 1);
    QCOMPARE(stage.fixture.service.requests().size(), requests);
}

void TestItemDetailView::typingWhileAChangeIsSentIsKept_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("taken") << 200;
    QTest::newRow("refused") << 500;
}

// Return sends the change; what is typed while it is on its way lands where the cursor was and
// stays in the open editor for the next Save, whether the service takes the change or not.
void TestItemDetailView::typingWhileAChangeIsSentIsKept()
{
    QFETCH(int, status);
    ViewStage stage;
    HeldAnswers held({status == 200
                          ? ScriptedResponse::empty()
                          : ScriptedResponse::json(500, QByteArray(R"({"error":"Resting"})"))});
    stage.fixture.service.route("PATCH", "/api/items/itm_01/notes/n1", held.handler());
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.page());
    NotesSection *notes = view.page()->notes();
    QTest::mouseClick(notes->cards().first()->editButton(), Qt::LeftButton);
    QTRY_VERIFY(notes->editorField() && notes->editorField()->isFocused());
    // Moves the cursor to the end first, so the typed text is added behind "Try with less salt"
    // wherever the cursor stood when the editor opened.
    QTest::keyClick(notes->editorField()->entry(), Qt::Key_End);
    QTest::keyClicks(notes->editorField()->entry(), QStringLiteral(" today"));
    QTest::keyClick(notes->editorField()->entry(), Qt::Key_Return);
    // The service logs a request when it arrives, not when it is answered, so the change can be
    // seen here while its answer is still held.
    QTRY_COMPARE(lastNoteChange(stage.fixture), QStringLiteral("Try with less salt today"));

    // The person goes on typing into whatever has the keyboard.
    QVERIFY(QApplication::focusWidget());
    // The keys go to whatever has the focus instead of to the editor by name. If sending had moved
    // the focus away, the text would land elsewhere and the comparison with "Try with less salt
    // today and pepper" would fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and pepper"));
    // Both routes are replaced before the held answer goes out. The reload that follows a taken
    // change then finds the new text, and the second Save gets an answer at once instead of a held
    // one.
    stage.fixture.service.route(
        "GET", "/api/items/itm_01",
        ScriptedResponse::json(200, QJsonValue(detailWithNote("Try with less salt today"))));
    stage.fixture.service.route("PATCH", "/api/items/itm_01/notes/n1", ScriptedResponse::empty());
    held.releaseAll();
    QTRY_VERIFY(stage.model->presentation().toast());
    // A taken change is followed by a reload, which could overwrite the editor, so the test waits
    // until the reloaded note is in the section. A refused change leaves nothing more to wait for
    // than the toast.
    if (status == 200)
        QTRY_COMPARE(notes->notes().first().body, QStringLiteral("Try with less salt today"));

    QVERIFY(notes->editorField());
    QCOMPARE(notes->editorField()->text(), QStringLiteral("Try with less salt today and pepper"));
    QTRY_VERIFY(notes->saveButton()->isEnabled());
    QTest::mouseClick(notes->saveButton(), Qt::LeftButton);
    // The second request holds the whole text, including what was typed while the first was on its
    // way.
    QTRY_COMPARE(lastNoteChange(stage.fixture),
                 QStringLiteral("Try with less salt today and pepper"));
}

void TestItemDetailView::anUnsavedEditOutlivesTheView_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("the page leaves the item") << false;
    QTest::newRow("the preview moves on") << true;
}

// The open editor of a note is kept for the item: a view made later for it shows the editor
// with the text as typed (without taking the keyboard), and Save sends it.
void TestItemDetailView::anUnsavedEditOutlivesTheView()
{
    QFETCH(bool, preview);
    ViewStage stage;
    stage.fixture.service.route("PATCH", "/api/items/itm_01/notes/n1", ScriptedResponse::empty());
    stage.fetch();
    {
        // The inner scope destroys this view while its editor is open and unsaved. The stage is
        // all that the two views share, so the text can reach the second one only through the
        // model.
        ItemDetailView view(*stage.model, itemID, preview);
        view.resize(1000, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTRY_VERIFY(view.page());
        NotesSection *notes = view.page()->notes();
        QTest::mouseClick(notes->cards().first()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(notes->editorField() && notes->editorField()->isFocused());
        QTest::keyClick(notes->editorField()->entry(), Qt::Key_End);
        QTest::keyClicks(notes->editorField()->entry(), QStringLiteral(" and pepper"));
    }

    ItemDetailView view(*stage.model, itemID, preview);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(view.page());
    NotesSection *notes = view.page()->notes();
    // Checked without waiting: the editor has to be there as soon as the page is, not after
    // another click on Edit.
    QVERIFY(notes->editorField());
    QCOMPARE(notes->editorField()->text(), QStringLiteral("Try with less salt and pepper"));
    QVERIFY(!view.hasNoteFocus());
    QTest::mouseClick(notes->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(lastNoteChange(stage.fixture), QStringLiteral("Try with less salt and pepper"));
}

void TestItemDetailView::noteDates_data()
{
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<bool>("dated");
    QTest::newRow("readable") << "2024-03-07T10:00:00Z" << true;
    QTest::newRow("unreadable") << "last tuesday" << false;
    QTest::newRow("empty") << "" << false;
}

// A note's line ends in its day; a date that does not read leaves only the separator.
void TestItemDetailView::noteDates()
{
    QFETCH(QString, createdAt);
    QFETCH(bool, dated);
    const QString line = NotesSection::dateLine(createdAt, QDateTime::currentDateTimeUtc());
    QVERIFY(line.startsWith(QStringLiteral("  · ")));
    // The separator is four characters long: two spaces, the dot and one space. A longer line
    // therefore has a day behind it, and one of exactly four has none.
    QCOMPARE(line.size() > 4, dated);
    if (dated)
        QVERIFY(line.contains(QStringLiteral("Mar")));
}

void TestItemDetailView::keys_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inNote");
    QTest::addColumn<bool>("handled");
    QTest::newRow("delete, trashed")
        << false << "trashed" << int(Qt::Key_Delete) << "" << false << true;
    QTest::newRow("backspace, trashed")
        << false << "trashed" << int(Qt::Key_Backspace) << "" << false << true;
    // The view takes Delete only for a trashed item. For an active one it reports the key as not
    // handled, which leaves it to others.
    QTest::newRow("delete, active")
        << false << "active" << int(Qt::Key_Delete) << "" << false << false;
    QTest::newRow("n on the page") << false << "active" << int(Qt::Key_N) << "n" << false << true;
    // Both rows send the same key code, and the event is built without modifiers, so the text "N"
    // against "n" is the only difference the view can go by.
    QTest::newRow("N (shift)") << false << "active" << int(Qt::Key_N) << "N" << false << false;
    QTest::newRow("n in a note field")
        << false << "active" << int(Qt::Key_N) << "n" << true << false;
    QTest::newRow("n in a preview") << true << "active" << int(Qt::Key_N) << "n" << false << true;
    QTest::newRow("other") << false << "active" << int(Qt::Key_X) << "x" << false << false;
}

// The keys that reach the view: Delete on a trashed item is swallowed, "n" goes to the note
// (in a preview: opens the page and asks it to focus its note); nothing while typing a note.
void TestItemDetailView::keys()
{
    QFETCH(bool, preview);
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, inNote);
    QFETCH(bool, handled);
    ViewStage stage(detailJson([&](QJsonObject &d) { d.insert("state", state); }));
    stage.fetch();
    QTRY_VERIFY(stage.model->items().cached(itemID));
    ItemDetailView view(*stage.model, itemID, preview);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    if (inNote)
        view.page()->notes()->addField()->setFocused(true);
    // The spy is made after the note field may have taken the focus, so it counts only what the
    // key press itself sets off.
    QSignalSpy notesAsked(stage.model, &AppModel::noteFocusRequested);
    // The event is handed straight to handleKey() instead of being sent to the window, so the
    // return value can be compared and no other widget gets the key first.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCOMPARE(view.handleKey(press), handled);
    QVERIFY(stage.model->presentation().toast() == std::nullopt);
    // The shifted "N" fails the comparison of the text and the "n" typed in a note is not handled,
    // so only the two rows where the key goes to the note are looked at further.
    if (text == QLatin1String("n") && handled) {
        // A preview does not focus its own field: it puts the item on the path and sends one
        // request for the focus, which the page then answers. The page focuses its field itself,
        // and that may take a moment.
        if (preview) {
            QCOMPARE(stage.model->itemPath(), QStringList {itemID});
            QCOMPARE(notesAsked.size(), 1);
        } else {
            QTRY_VERIFY(view.page()->notes()->addField()->isFocused());
        }
    }
}

// "n" on the list asks for the note field before the detail is in: the page focuses its field
// once the page shows.
void TestItemDetailView::noteFocusRequestFocusesThePageField()
{
    ViewStage stage;
    ItemDetailView view(*stage.model, itemID, false);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    // Asked for only once, so a view whose page is not built yet has to remember the request until
    // it is.
    stage.model->requestNoteFocus();
    QTRY_VERIFY(view.page());
    QTRY_VERIFY(view.page()->notes()->addField()->isFocused());
}

void TestItemDetailView::previewScrollSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("end");
    // The rows follow max(0, start + direction * 72): 0 + 72 is 72, 0 - 72 and 30 - 72 (-42) both
    // stop at 0, and 100 - 72 is 28.
    QTest::newRow("down from the top") << 0 << 1 << 72;
    QTest::newRow("up at the top") << 0 << -1 << 0;
    QTest::newRow("up near the top") << 30 << -1 << 0;
    QTest::newRow("up") << 100 << -1 << 28;
}

// The preview pane's steps: 72 points a step, never above the top.
void TestItemDetailView::previewScrollSteps()
{
    QFETCH(int, start);
    QFETCH(int, direction);
    QFETCH(int, end);
    StillMotion still;
    ViewStage stage(detailJson([](QJsonObject &d) {
        // The sentence has 29 characters with its final space, so 80 of them make 2320, far more
        // than a view of 360 x 300 can show without scrolling.
        d.insert("summary", QString("A long summary that goes on. ").repeated(80));
    }));
    stage.fetch();
    QTRY_VERIFY(stage.model->items().cached(itemID));
    ItemDetailView view(*stage.model, itemID, true);
    view.resize(360, 300);
    view.show();
    QScrollBar *bar = view.scrollArea()->verticalScrollBar();
    // A scroll bar cuts its value to its range, and the range is known only after the layout has
    // run. Waiting for more than 200 makes sure that a start at 100 and a step of 72 both fit.
    QTRY_VERIFY(bar->maximum() > 200);
    bar->setValue(start);
    stage.model->requestPreviewScroll(direction);
    QTRY_COMPARE(bar->value(), end);

    // The page does not follow the preview pane's steps.
    ItemDetailView page(*stage.model, itemID, false);
    page.resize(360, 300);
    page.show();
    QScrollBar *pageBar = page.scrollArea()->verticalScrollBar();
    QTRY_VERIFY(pageBar->maximum() > 0);
    // The request goes out through the model that both views share. The preview may follow it, but
    // the page's own bar has to stay at the top.
    stage.model->requestPreviewScroll(1);
    QCOMPARE(pageBar->value(), 0);
}

// The wide page, an item still being read, and a preview's placeholder with its banner.
void TestItemDetailView::renders()
{
    StillMotion still;
    struct Case
    {
        QString name;
        QJsonObject detail;
        bool preview;
        int status;
        QSize size;
    };
    // The middle case is the page of an item still being read, which has neither a summary nor
    // notes yet. In the last case the detail is not served at all, as a status other than 200
    // answers with an error, so the picture shows only what the row holds.
    const QList<Case> cases {
        {"itemdetail-page", detailJson(), false, 200, {1040, 720}},
        {"itemdetail-working",
         detailJson([](QJsonObject &d) {
             d.insert("status", "reading");
             d.insert("summary", QJsonValue::Null);
             d.insert("notes", QJsonArray {});
         }),
         false,
         200,
         {1040, 720}},
        {"itemdetail-placeholder", detailJson(), true, 500, {420, 520}},
    };
    for (const Case &shown : cases) {
        QList<QImage> images;
        for (const bool dark : {false, true}) {
            ViewStage stage(shown.detail, shown.status);
            std::optional<BrowseRow> row;
            if (shown.preview) {
                // The row is given a gist with "&" in it, so the picture also shows how the
                // placeholder draws that character. The failure is waited for before the view is
                // made, so the banner belongs to it from the start.
                row = sampleRow(itemID);
                row->gist = QStringLiteral("A short gist of the post & its point.");
                stage.fetch();
                QTRY_VERIFY(stage.model->items().failure(itemID));
            }
            ItemDetailView view(*stage.model, itemID, shown.preview, row);
            view.resize(shown.size);
            if (!shown.preview)
                QTRY_VERIFY(view.page());
            const QImage image = render(&view, dark);
            QVERIFY(drawnIn(image, dark));
            // A preview on the preview pane's background, the page on the window's.
            MAVIX_COMPARE_COLOR(image.pixelColor(image.width() - 2, image.height() - 2),
                                (shown.preview ? Palette::panel : Palette::canvas).resolved(dark));
            savePng(image, QStringLiteral("%1-%2").arg(shown.name, dark ? "dark" : "light"));
            images << image;
        }
        // The light and the dark picture must differ, which catches a view that draws the same
        // colours in both themes.
        QVERIFY(images.first() != images.last());
    }
}

// Supplies main(), which creates the application object and runs the class's slots. The .moc file
// is included below it because a class with Q_OBJECT that is defined in a .cpp file needs its
// generated code in the same translation unit.
QTEST_MAIN(TestItemDetailView)
#include "tst_itemdetailview.moc"
