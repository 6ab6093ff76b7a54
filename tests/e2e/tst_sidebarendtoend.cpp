// The sidebar pane over an app model signed in at the sample service: the seeded sections and
// counts show, and the filter finds a folder nested two levels down.

#include "endtoendfixture.h"

#include "appcore/appmodel.h"
#include "appcore/sidebarstate.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// The tests share one model and one pane, built once the sidebar data has arrived, and look lines
// up by id in the pane's SidebarLinesModel. Their order matters: the sections are checked while
// the filter is still empty, since the later test types into it and never clears it.
class TestSidebarEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::unique_ptr<AppModel> m_model;
    // Declared after the model it refers to, so implicit destruction also takes the pane first.
    std::unique_ptr<SidebarPane> m_pane;

    // Gives the accessible text of a line, such as "Everything, 12" for a count of 12, or an empty
    // string when no line has the id.
    QString lineText(const QString &id) const
    {
        SidebarLinesModel *lines = m_pane->lines();
        const int row = lines->rowOf(id);
        return row < 0 ? QString() : lines->index(row).data(Qt::AccessibleTextRole).toString();
    }

private slots:
    void initTestCase()
    {
        Motion::setAnimationsEnabled(false);
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_model = m_fixture.makeModel();
        m_fixture.signIn(*m_model, QStringLiteral("side@example.com"));
        // Signing in does not mean the data is there; the tests dereference the sidebar without
        // checking, so both loads are awaited here.
        QTRY_VERIFY(m_model->sidebar().has_value());
        QTRY_VERIFY(!m_model->folders().isEmpty());

        m_pane = std::make_unique<SidebarPane>(*m_model);
        m_pane->resize(260, 760);
        m_pane->show();
    }

    void showsTheSeededSectionsAndCounts()
    {
        const Sidebar &sidebar = *m_model->sidebar();
        QCOMPARE(lineText("everything"),
                 QStringLiteral("Everything, %1").arg(sidebar.counts.everything));
        QCOMPARE(lineText("recent"),
                 QStringLiteral("Recently added, %1").arg(sidebar.counts.recent));
        QVERIFY(m_pane->lines()->rowOf("t:sec:folders") >= 0);
        // Keeps only the part before the first comma, so "Projects, 4" compares as "Projects" and
        // the folder's count is left open.
        QCOMPARE(lineText("mine:fld_projects").section(QLatin1Char(','), 0, 0),
                 QStringLiteral("Projects"));
        for (const auto &[key, present] :
             {std::pair {QStringLiteral("lists"), !sidebar.lists.isEmpty()},
              std::pair {QStringLiteral("kinds"), !sidebar.kinds.isEmpty()},
              std::pair {QStringLiteral("topics"), !sidebar.topics.isEmpty()},
              std::pair {QStringLiteral("sites"), !sidebar.sites.isEmpty()},
              std::pair {QStringLiteral("imports"), !sidebar.imports.isEmpty()}}) {
            // Tested before the heading, so an account with no such data fails here rather than as
            // a missing section. It also makes the calls to first() below valid.
            QVERIFY2(present, qPrintable(key));
            QVERIFY2(m_pane->lines()->rowOf("t:sec:" + key) >= 0, qPrintable(key));
        }
        // Sites, imports and kinds start shut; lists show.
        QVERIFY(m_pane->lines()->rowOf("list:" + sidebar.lists.first().id) >= 0);
        QCOMPARE(m_pane->lines()->rowOf("site:" + sidebar.sites.first().siteKey), -1);
    }

    void theFilterFindsANestedFolder()
    {
        MavixField *field = m_pane->filterField();
        field->setFocused(true);
        QTest::keyClicks(field->lineEdit(), QStringLiteral("laun"));
        QCOMPARE(m_model->sidebarState().filter(), QStringLiteral("laun"));
        SidebarLinesModel *lines = m_pane->lines();
        const int row = lines->rowOf("mine:fld_launch");
        QVERIFY(row >= 0);
        // The note carries the names of the enclosing folders, outermost first, which shows that
        // the match lies two levels down.
        QCOMPARE(lines->item(row).note, std::optional<QString>("Projects / Side project"));
        // The group heading sits directly above, so this folder is the first match in its group.
        QCOMPARE(lines->rowOf("g:Your folders"), row - 1);

        // No arrow key comes first: Return in the field alone opens the match and moves on to the
        // list pane.
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_model->place(), std::optional(Place::view(ViewID::folder("fld_launch"))));
        QCOMPARE(m_model->pane(), Pane::list);
    }

    void cleanupTestCase()
    {
        // The pane was built over a reference to the model, so it has to go before the model does.
        m_pane.reset();
        m_model.reset();
        QVERIFY(m_fixture.service.stop());
    }
};

QTEST_MAIN(TestSidebarEndToEnd)
#include "tst_sidebarendtoend.moc"
