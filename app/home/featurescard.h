#pragma once

#include "records/featurecatalog.h"
#include "ui/animatedvalue.h"

#include <QAbstractButton>
#include <QWidget>

class QVBoxLayout;

namespace mavix {

class AppModel;
class FeaturesPrefs;
class Reveal;

// The heading of the features card: the title and a chevron that points down while the card is
// open and to the trailing side while it is folded. Its accessible value says which.
class FeaturesHeading : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FeaturesHeading(QWidget *parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // "collapsed" or "expanded".
    QString accessibleValue() const;
    // The chevron's turn in degrees: 0 pointing down, -90 pointing to the trailing side. It turns
    // on Motion::layout(), at once under reduce motion.
    const AnimatedValue &chevronTurn() const { return m_turn; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_collapsed = false;
    AnimatedValue m_turn {0};
};

// The home page's card of where else Mavix is reached (FeatureCatalog's desktop entries): a
// heading that folds and unfolds it and one row per entry the user has not dismissed, each with
// a dismiss button. Folding and dismissals live in the app model's FeaturesPrefs, so they survive
// a restart; with every entry dismissed the card takes no room at all. The tray's entry shows
// only where the desktop has a tray (DesktopHooks::hasTray). The heading's chevron
// turns, and the entries block and each entry grow and fade in and out, on Motion::layout().
class FeaturesCard : public QWidget
{
    Q_OBJECT

public:
    static inline const QString headingText = QStringLiteral("What Mavix can do here");

    explicit FeaturesCard(AppModel &model, QWidget *parent = nullptr);

    // The catalog's desktop entries less the dismissed ones, in catalog order; the tray's only
    // where the desktop has a tray.
    static QList<FeatureEntry> shownEntries(const QStringList &dismissed, bool hasTray);

    FeaturesHeading *heading() const { return m_heading; }
    QStringList shownIDs() const;
    QWidget *entriesBlock() const { return m_entries; }
    // How the entries block folds and unfolds.
    const Reveal &entriesReveal() const { return *m_entriesReveal; }
    // How the entry with this id comes and goes; none once it has gone.
    const Reveal *entryReveal(const QString &id) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // One entry's divider and row, revealed together.
    struct EntryGroup
    {
        QString id;
        QWidget *widget;
        Reveal *reveal;
    };

    void syncFolding();
    void syncEntries();
    void updatePresence();
    EntryGroup makeGroup(const FeatureEntry &entry);
    QWidget *makeRow(const FeatureEntry &entry, QWidget *parent);

    const AppModel &m_model;
    FeaturesPrefs &m_prefs;
    FeaturesHeading *m_heading;
    QWidget *m_entries;
    QVBoxLayout *m_rows;
    Reveal *m_entriesReveal;
    QList<FeatureEntry> m_shown;
    QList<EntryGroup> m_groups; // the shown entries' groups, in catalog order
    QList<EntryGroup> m_leaving; // dismissed, on their way out
};

} // namespace mavix
