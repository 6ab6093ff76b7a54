#pragma once

#include "records/itemdetail.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QWidget>

#include <functional>

namespace mavix {

class AppModel;
class Chip;

// A chip that is a button: the folders of an item and "+ Add to folder".
class ChipButton : public QAbstractButton
{
    Q_OBJECT

public:
    ChipButton(Chip *chip, QWidget *parent = nullptr);
    Chip *chip() const { return m_chip; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override { }

private:
    Chip *m_chip;
};

// The side column of an item's detail: its properties, where it was saved from, its tags, the
// user's folders (each goes to its view; "+ Add to folder" opens the folder picker), the phrases
// one might search for it as, and what it is not to be confused with. Built once from a detail;
// every text is plain.
class DetailSideColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sectionSpacing = 18;
    static constexpr int recallChips = 6;
    static constexpr int savesShown = 6;

    DetailSideColumn(const ItemDetail &detail, AppModel &model, QWidget *parent = nullptr);

    // The label of the "Saved from" section for a number of saves.
    static QString savedFromLabel(qsizetype saves);
    // "video game" reads "Video Game".
    static QString capitalized(const QString &text);

private:
    QWidget *properties(const ItemDetail &detail, const QDateTime &now);
    QWidget *savedFrom(const QList<ReceivedSave> &saves, const QDateTime &now);
    QWidget *chips(const QString &label, const QList<QWidget *> &chips);
    QWidget *folders(const ItemDetail &detail);
    QWidget *section(const QString &label, QWidget *body, int spacing);

    AppModel &m_model;
};

} // namespace mavix
