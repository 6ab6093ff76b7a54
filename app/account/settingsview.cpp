/*
 * Builds the settings page as a scrolling form of sections and keeps its changing values in step
 * with the app model. The constructor builds the form first, then connects the model's signals to
 * the show functions and calls these once for the starting values. Controls write straight to the
 * model, whose signals bring changes made elsewhere back to the search picker and the preview box.
 * Each showing starts an account load under its own stop token, which ends with the hide or the
 * destructor, and a plan refresh that takes no token. Signing out first goes through a question
 * box that does not block.
 */
#include "account/settingsview.h"

#include "account/devicessection.h"
#include "appcore/appmodel.h"
#include "appcore/featuresprefs.h"
#include "appcore/planmodel.h"
#include "core/mavixconfig.h"
#include "records/plantexts.h"
#include "state/searchmodel.h"
#include "ui/formsection.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle settingsTitleStyle = TextStyle::heading;
constexpr TextStyle settingsValueStyle = TextStyle::body;
constexpr TextStyle settingsCreditStyle = TextStyle::subheadline;
constexpr int settingsTopBarSpacing = 10;
constexpr int settingsSectionSpacing = 22;
constexpr int settingsFormPadding = 24;
// A limit, not a fixed width: buildForm() sets it as the maximum of the content inside the form's
// padding.
constexpr int settingsFormWidth = 640;
constexpr int settingsCreditPadding = 10;
constexpr int settingsLegalSpacing = 14;

// A value at the trailing end of its row, wrapped where the row is too narrow for its line (the
// plan's sentence at the free limit is longer than the form is wide).
TextLabel *settingsValue(const QString &text, const QString &objectName)
{
    auto *label = new WrappingLabel(text, settingsValueStyle, QFont::Normal, Palette::inkSecondary);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // Lets the user select and copy the value, such as the version or the server.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

MavixButton *settingsButton(const QString &text, const QString &objectName,
                            MavixButton::Kind kind = MavixButton::Kind::Secondary)
{
    auto *button = new MavixButton(text, kind, MavixButton::Size::Small);
    button->setObjectName(objectName);
    return button;
}

// Gives "?" for a missing key and also for a value that is not stored as a string: a number under
// the key is not converted.
QString bundleText(const QVariantMap &info, const QString &key)
{
    const auto found = info.constFind(key);
    if (found == info.constEnd() || found->typeId() != QMetaType::QString)
        return QStringLiteral("?");
    return found->toString();
}

} // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid. The first
// link has an empty path, which linkButton() passes to webPage() like any other.
const QList<SettingsView::WebLink> &SettingsView::webLinks()
{
    static const QList<WebLink> links {
        {QStringLiteral("Open Mavix on the web ↗"), QString(), QStringLiteral("settings.web")},
        {QStringLiteral("Imports, devices and API tokens ↗"), QStringLiteral("settings"),
         QStringLiteral("settings.web.settings")},
    };
    return links;
}

const QList<SettingsView::WebLink> &SettingsView::legalLinks()
{
    // The path serves twice, as the page to open and as the end of the object name: "terms" gives
    // "settings.legal.terms". Changing a path therefore renames its button too.
    static const QList<WebLink> links = [] {
        QList<WebLink> made;
        const QList<QPair<QString, QString>> table {
            {QStringLiteral("Terms"), QStringLiteral("terms")},
            {QStringLiteral("Privacy"), QStringLiteral("privacy")},
            {QStringLiteral("Refunds"), QStringLiteral("refunds")},
            {QStringLiteral("Docs"), QStringLiteral("docs")},
            {QStringLiteral("Changelog"), QStringLiteral("changelog")},
        };
        for (const auto &[label, path] : table)
            made << WebLink {label, path, QStringLiteral("settings.legal.") + path};
        return made;
    }();
    return links;
}

QString SettingsView::serverText(const QUrl &origin)
{
    const QString host = origin.host();
    return host.isEmpty() ? origin.toString() : host;
}

// Puts the build after the short version, as in "1.2 (34)". Each part falls back on its own, so a
// missing build gives "1.2 (?)".
QString SettingsView::versionText(const QVariantMap &info)
{
    return bundleText(info, MavixConfig::shortVersionKey) + QStringLiteral(" (")
        + bundleText(info, MavixConfig::buildVersionKey) + QLatin1Char(')');
}

SettingsView::SettingsView(AppModel &model, bool panel, AppUpdater &updater, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("settings.page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (panel) {
        auto *bar = new PanelTopBar(settingsTopBarSpacing);
        auto *title = new TextLabel(titleText, settingsTitleStyle, QFont::DemiBold, Palette::ink);
        title->setObjectName(QStringLiteral("settings.title"));
        bar->addLeading(title);
        column->addWidget(bar);
    }

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settings.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // The form has to be built before the connections and first calls below, because the show
    // functions use the labels and the picker made in it.
    QWidget *form = buildForm(updater);
    form->setAutoFillBackground(false);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    connect(&model, &AppModel::meChanged, this, &SettingsView::showAccount);
    connect(&model.plan(), &PlanModel::summaryChanged, this, &SettingsView::showPlan);
    connect(&model.search(), &SearchModel::keywordChanged, this, &SettingsView::showSearchMode);
    // Setting the box to the value it already has emits nothing, so a change that began at the box
    // ends here instead of going round between box and model.
    connect(&model.layout(), &WindowLayout::showPreviewChanged, this,
            [this] { m_preview->setChecked(m_model.layout().showPreview()); });
    // The signals report only later changes; these calls draw what the model already holds.
    showAccount();
    showPlan();
    showSearchMode();
}

SettingsView::~SettingsView()
{
    // Tells an account load still running for this page to stop. No new source is needed, unlike
    // in stopLoads(), as nothing will be shown again.
    m_showing.request_stop();
}

// Puts a column of limited width inside the padded form, and the layout centres it once the form
// is wider. At 1000 wide, 952 are left inside the padding, the content takes 640 and 156 stay free
// on each side. The bottom margin is 0 because the credit line brings its own padding.
QWidget *SettingsView::buildForm(AppUpdater &updater)
{
    auto *form = new QWidget;
    auto *outer = new QHBoxLayout(form);
    outer->setContentsMargins(settingsFormPadding, settingsFormPadding, settingsFormPadding, 0);
    auto *content = new QWidget;
    content->setMaximumWidth(settingsFormWidth);
    outer->addWidget(content);

    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(settingsSectionSpacing);
    sections->addWidget(buildAccount());
    sections->addWidget(buildPlan());
    m_devices = new DevicesSection(m_model);
    sections->addWidget(m_devices);
    sections->addWidget(buildSearch());
    sections->addWidget(buildThisDevice());
    sections->addWidget(buildUpdates(updater));
    sections->addWidget(buildLinks(QStringLiteral("Web"), webLinks(), false));
    sections->addWidget(buildLinks(QStringLiteral("Legal and help"), legalLinks(), true));

    auto *credit = new TextLabel(creditText, settingsCreditStyle, QFont::Normal, Palette::inkFaint);
    credit->setObjectName(QStringLiteral("settings.credit"));
    credit->setAlignment(Qt::AlignCenter);
    credit->setContentsMargins(0, settingsCreditPadding, 0, settingsCreditPadding);
    sections->addWidget(credit);
    // Takes the spare height in a tall window, so the sections keep their spacing instead of being
    // spread out.
    sections->addStretch(1);
    return form;
}

FormSection *SettingsView::buildAccount()
{
    auto *section = new FormSection(QStringLiteral("Account"));
    section->setObjectName(QStringLiteral("settings.account"));
    // Starts with the text for no account; showAccount() replaces it once the model has one.
    m_email = settingsValue(noAccountText, QStringLiteral("settings.account.email"));
    section->addRow(FormSection::labelledRow(signedInAsText, m_email));
    // Read once while building: no signal updates this label, so it keeps the origin the model had
    // then.
    m_server = settingsValue(serverText(m_model.origin()), QStringLiteral("settings.server"));
    section->addRow(FormSection::labelledRow(QStringLiteral("Server"), m_server));
    MavixButton *signOut = settingsButton(signOutText, QStringLiteral("settings.signOut"),
                                          MavixButton::Kind::Destructive);
    section->addRow(FormSection::plainRow({signOut}));
    connect(signOut, &MavixButton::clicked, this, &SettingsView::askToSignOut);
    return section;
}

FormSection *SettingsView::buildPlan()
{
    auto *section = new FormSection(QStringLiteral("Plan"));
    section->setObjectName(QStringLiteral("settings.planSection"));
    m_drebs = settingsValue({}, QStringLiteral("settings.drebs"));
    // The whole row is kept, not just its value, so that showPlan() can hide the label "Drebs"
    // along with it.
    m_drebsRow = FormSection::labelledRow(QStringLiteral("Drebs"), m_drebs);
    section->addRow(m_drebsRow);
    MavixButton *plan
        = settingsButton(QStringLiteral("See your plan"), QStringLiteral("settings.plan"));
    section->addRow(FormSection::plainRow({plan}));
    connect(plan, &MavixButton::clicked, this, &SettingsView::seeYourPlan);
    return section;
}

FormSection *SettingsView::buildSearch()
{
    auto *section = new FormSection(QStringLiteral("Search"));
    section->setObjectName(QStringLiteral("settings.search"));
    m_searchPicker = new QComboBox;
    m_searchPicker->setObjectName(QStringLiteral("settings.search.mode"));
    m_searchPicker->setAccessibleName(QStringLiteral("Search"));
    // The item data is what a choice writes to the model, while showSearchMode() selects by
    // position. The full mode must stay at index 0 and the keyword mode at 1, or the two would
    // disagree.
    m_searchPicker->addItem(fullModeText, false);
    m_searchPicker->addItem(keywordModeText, true);
    section->addRow(FormSection::labelledRow(QStringLiteral("Search"), m_searchPicker));
    section->setFooter(searchFooter);
    // activated comes only from the user, not from setCurrentIndex(), so showSearchMode() can move
    // the picker without writing back to the model.
    connect(m_searchPicker, &QComboBox::activated, this, [this](int index) {
        m_model.search().setKeyword(m_searchPicker->itemData(index).toBool());
    });
    return section;
}

FormSection *SettingsView::buildThisDevice()
{
    auto *section = new FormSection(QStringLiteral("This device"));
    section->setObjectName(QStringLiteral("settings.thisDevice"));
    m_preview = new QCheckBox(previewText);
    m_preview->setObjectName(QStringLiteral("settings.preview"));
    // Set before toggled is connected, so the starting value is not written back to the layout as
    // if the user had chosen it.
    m_preview->setChecked(m_model.layout().showPreview());
    section->addRow(FormSection::plainRow({m_preview}));
    connect(m_preview, &QCheckBox::toggled, this,
            [this](bool on) { m_model.layout().setShowPreview(on); });

    MavixButton *keys
        = settingsButton(QStringLiteral("Keyboard shortcuts"), QStringLiteral("settings.keys"));
    MavixButton *features
        = settingsButton(featuresResetText, QStringLiteral("settings.features.reset"));
    MavixButton *clear = settingsButton(clearCopyText, QStringLiteral("settings.clearCopy"));
    for (MavixButton *button : {keys, features, clear})
        section->addRow(FormSection::plainRow({button}));
    section->setFooter(thisDeviceFooter);
    connect(keys, &MavixButton::clicked, this,
            [this] { m_model.presentation().setShowKeys(true); });
    connect(features, &MavixButton::clicked, this, [this] { m_model.features().reset(); });
    // Acts at once on the click, with no question first, unlike signing out.
    connect(clear, &MavixButton::clicked, this, [this] { m_model.clearOfflineCopy(); });
    return section;
}

FormSection *SettingsView::buildUpdates(AppUpdater &updater)
{
    auto *section = new FormSection(QStringLiteral("Updates"));
    section->setObjectName(QStringLiteral("settings.updatesSection"));
    m_version
        = settingsValue(versionText(MavixConfig::bundleInfo()), QStringLiteral("settings.version"));
    section->addRow(FormSection::labelledRow(QStringLiteral("Version"), m_version));

    // The action holds the behaviour and the button stands in for it: the label is copied once,
    // the enabled state is copied and then followed, and a click triggers the action.
    m_updates = new CheckForUpdatesAction(updater, this, this);
    MavixButton *check = settingsButton(m_updates->text(), QStringLiteral("settings.updates"));
    // enabledChanged tells only of later changes, so the present state has to be copied by hand.
    check->setEnabled(m_updates->isEnabled());
    connect(m_updates, &QAction::enabledChanged, check, &MavixButton::setEnabled);
    connect(check, &MavixButton::clicked, m_updates, &QAction::trigger);
    section->addRow(FormSection::plainRow({check}));
    return section;
}

// Makes one button per link and lays them out in one of two ways: a row of its own for each, or
// all gathered first and put in a single centred row. In the single-row form the section gets its
// row only after the loop, when the list is complete.
FormSection *SettingsView::buildLinks(const QString &header, const QList<WebLink> &links,
                                      bool oneRow)
{
    auto *section = new FormSection(header);
    QList<QWidget *> row;
    for (const WebLink &link : links) {
        MavixButton *button = linkButton(link);
        if (oneRow)
            row << button;
        else
            section->addRow(FormSection::plainRow({button}));
    }
    if (oneRow) {
        QWidget *line = FormSection::plainRow(row);
        // The cast is unchecked and relies on plainRow() giving its widget a QHBoxLayout; a
        // different layout there would make the calls below undefined.
        auto *layout = static_cast<QHBoxLayout *>(line->layout());
        layout->setSpacing(settingsLegalSpacing);
        // Centred: a stretch before the links balances the one after them.
        layout->insertStretch(0, 1);
        section->addRow(line);
    }
    return section;
}

// A link of the page: drawn in the primary text colour, opened through the desktop hook.
MavixButton *SettingsView::linkButton(const WebLink &link)
{
    MavixButton *button = settingsButton(link.label, link.objectName, MavixButton::Kind::Ghost);
    // Copied so that the click handler holds its own path and does not depend on how long `link`
    // lives. The address is made at the click, from what the model gives then.
    const QString path = link.path;
    connect(button, &MavixButton::clicked, this,
            [this, path] { m_model.desktop().callOpenURL(m_model.webPage(path)); });
    return button;
}

// Runs on each change of the account and falls back to the text for no account, so an old address
// does not stay on the page once the model has none.
void SettingsView::showAccount()
{
    const std::optional<Me> &me = m_model.me();
    m_email->setText(me ? me->email : noAccountText);
}

void SettingsView::showPlan()
{
    const std::optional<BillingSummary> &summary = m_model.plan().summary();
    // Without a summary the row is hidden and its text left as it was; the next summary shows the
    // row again and sets the text in the same call.
    m_drebsRow->setVisible(summary.has_value());
    if (summary)
        m_drebs->setText(homeState(*summary, m_model.now(), std::nullopt).text);
}

void SettingsView::showSearchMode()
{
    m_searchPicker->setCurrentIndex(m_model.search().keyword() ? 1 : 0);
}

// True from askToSignOut() until the box reports finished, whichever button ended it.
bool SettingsView::confirmSignOut() const
{
    return m_confirm != nullptr;
}

QMessageBox *SettingsView::signOutQuestionBox() const
{
    return m_confirm;
}

// Asks without blocking: open() returns at once and the answer arrives in the finished handler.
// m_confirm marks the question as open, so a second click on the button does not stack another
// box.
void SettingsView::askToSignOut()
{
    if (m_confirm)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("settings.signOutQuestion"));
    // The box frees itself after closing, so the handler must clear m_confirm; a pointer left
    // behind would also keep the question from being asked again.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(signOutText);
    box->setText(signOutQuestion);
    QPushButton *confirm = box->addButton(signOutText, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("settings.signOut.confirm"));
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("settings.signOut.cancel"));
    // Both Enter and Escape lead to Cancel, so signing out takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        // Compares with the button itself, so closing the box in any other way counts as no. The
        // answer is read into a local while the box still exists.
        const bool confirmed = box->clickedButton() == confirm;
        m_confirm = nullptr;
        // The model's task outlives the page, which goes when the application signs out.
        if (confirmed)
            m_model.signOutAtService();
    });
    // Set before open(), so the page already reports the question when the box appears.
    m_confirm = box;
    box->open();
}

// Turns the model to the plan place first and then asks the desktop for the main window, as this
// page may be showing in a different one.
void SettingsView::seeYourPlan()
{
    m_model.go(Place::plan());
    m_model.desktop().callShowMainWindow();
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Minimising and restoring the window sends spontaneous events. Passing over them here and in
    // hideEvent() lets a running load go on and starts no second one.
    if (event->spontaneous())
        return;
    // Gives this showing a fresh token, so that the load below cannot start with one that has
    // already been stopped.
    stopLoads();
    m_model.loadMe(m_showing.get_token());
    // Takes no token, so stopLoads() does not touch it; its result reaches the page through
    // summaryChanged.
    m_model.plan().refreshIfStale();
}

void SettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        stopLoads();
}

// A stop source that has been stopped stays stopped, and so do its tokens. It is therefore
// replaced after the request, or each later loadMe() would get a token that already asks it to
// stop.
void SettingsView::stopLoads()
{
    m_showing.request_stop();
    m_showing = std::stop_source();
}

// Paints the canvas that the form and the scroll viewport let through, as their own background
// filling is turned off.
void SettingsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
