#pragma once

#include "home/homeslots.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace mavix {

class AppModel;
class CardGridLayout;
class FeaturesCard;
class HomeCardButton;
class HomeRecentSection;
class MavixButton;

// The home page: a top bar ("Home", the insights' freshness, Add) over one scrolling column,
// at most 1080 wide with its padding and centred: the find button, the billing card, the
// features card, the insights, "Recently added", "Recently viewed", the user's lists as a grid
// of cards, and the insights' footnote. While the app model names a year the year page stands in
// for the whole page, top bar included.
//
// The pieces that other parts build come from HomeSlots (docs/home.md); an empty slot leaves its
// place empty. Shown (not by the window coming back from a minimise), the page asks for what is
// stale: the insights, the two lists, the plan; hidden, it pauses the insights polling. Reload
// is the app model's (AppModel::reload()).
class HomeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnMaxWidth = 1080;
    static constexpr int columnPadding = 20;
    static constexpr int columnSpacing = 28;
    static constexpr int cardMinimumWidth = 150;
    static constexpr int cardSpacing = 10;

    HomeView(AppModel &model, HomeSlots pieces, QWidget *parent = nullptr);
    ~HomeView() override;

    // "1 thing", "2 things".
    static QString thingsText(qint64 count);

    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *column() const { return m_column; }
    HomeCardButton *findButton() const { return m_find; }
    MavixButton *addButton() const { return m_add; }
    FeaturesCard *featuresCard() const { return m_features; }
    HomeRecentSection *recentSection() const { return m_recent; }
    HomeRecentSection *viewedSection() const { return m_viewed; }
    QWidget *listsSection() const { return m_lists; }
    CardGridLayout *listsGrid() const { return m_grid; }
    // What a slot made, none when its factory is empty (or while the page shows the year).
    QWidget *billingCard() const { return m_billing; }
    QWidget *insightsBlock() const { return m_insights; }
    QWidget *yearPage() const { return m_yearPage; }
    QWidget *pageBody() const { return m_body; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildColumn();
    QWidget *fromSlot(const HomeSlots::Factory &factory, QWidget *parent);
    void showLists();
    void followYear();
    void openFind();
    void askForWhatIsStale();

    AppModel &m_model;
    HomeSlots m_slots;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    HomeCardButton *m_find = nullptr;
    MavixButton *m_add = nullptr;
    FeaturesCard *m_features = nullptr;
    HomeRecentSection *m_recent = nullptr;
    HomeRecentSection *m_viewed = nullptr;
    QWidget *m_lists = nullptr;
    CardGridLayout *m_grid = nullptr;
    QWidget *m_billing = nullptr;
    QWidget *m_insights = nullptr;
    QPointer<QWidget> m_yearPage;
};

} // namespace mavix
