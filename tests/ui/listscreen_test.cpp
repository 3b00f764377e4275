// The variants of the list-screen pattern that later screens choose (charge items: no
// "显示全部" stage, a search that finds nothing shows the scope, the first row after a
// delete; administrators: no question before an edit is saved, the row above even after a
// cancelled delete), on a small screen over the communities table.
#include "support/officedata.h"
#include "support/probe.h"

#include "ui/listscreen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace tv;
using namespace Qt::StringLiterals;

namespace {

// Lists communities; the panel is the name; the scope "当前小区" is community xqh.
class Names : public ListScreen {
public:
    Names(AppContext& ctx, Rules rules) : ListScreen(ctx, ctx.db.table(u"xq"_s), std::move(rules), nullptr), xq_(ctx.db)
    {
        name_ = new QLineEdit(this);
        name_->setObjectName(u"nameBox"_s);
        setPanel(name_);
    }

protected:
    // Any scope other than All is narrowed to the login's community number, so with the three
    // communities of Opened it lists one row instead of three.
    std::vector<std::uint32_t> listRows(Scope scope) override
    {
        return scope == Scope::All ? xq_.all() : xq_.search({ctx().login.xqh, {}, {}});
    }
    // The scope is ignored: a search started under "当前小区" still looks through every community by
    // name.
    std::vector<std::uint32_t> searchRows(Scope) override { return xq_.search({{}, name_->text(), {}}); }
    void showRecord(std::optional<std::uint32_t> recno) override
    {
        // Without a record the panel is emptied and shown_ becomes a blank Community; saveEdit()
        // and removeCurrent() work from shown_, so it must follow the row on display.
        shown_ = recno ? xq_.read(*recno) : Community{};
        name_->setText(shown_.name);
    }
    void preparePanel(Mode mode) override { name_->setReadOnly(mode == Mode::Browse || mode == Mode::Result); }
    Outcome saveEdit() override
    {
        // Starts from a copy of the whole record, so the fields the panel has no box for keep
        // their values, and shown_ stays as it was if the change is refused.
        Community c = shown_;
        c.name = name_->text();
        return xq_.change(c);
    }
    Outcome saveAdd() override { return Outcome::refuse(u"不用"_s); }
    Outcome removeCurrent() override { return xq_.remove(shown_.number); }
    void focusBox(int) override {}

private:
    Communities xq_;
    Community shown_;
    QLineEdit* name_;
};

ListScreen::Rules chargeItemsLike()
{
    ListScreen::Rules r;
    r.columns = {{u"小区号"_s, 0}};
    r.scopes = ListScreen::Rules::Scopes::AllFirst;
    // With no such stage the search button reads "查找" again as soon as the matches are listed.
    r.showAllStage = false;
    r.noMatchShowsAll = false;
    r.afterDelete = ListScreen::Rules::AfterDelete::FirstRow;
    return r;
}

ListScreen::Rules administratorsLike()
{
    ListScreen::Rules r;
    r.columns = {{u"小区号"_s, 0}};
    r.confirmEdit = false;
    r.afterDelete = ListScreen::Rules::AfterDelete::RowAboveEvenAfterCancel;
    return r;
}

// Member order matters: the context is built on the data's database and the screen on the context,
// and destruction runs the other way, screen first.
struct Opened : test::Probe {
    test::OfficeData data;
    test::ScreenContext s{data.db()};
    std::unique_ptr<Names> screen;

    explicit Opened(const ListScreen::Rules& rules)
    {
        // Two of the three names contain "阳光", so a search for it finds 2, and the last row has
        // index 2.
        data.putCommunities({{u"01"_s, u"阳光"_s, u"路"_s, {}, {}, {}, {}, {}},
                             {u"02"_s, u"阳光二期"_s, u"路"_s, {}, {}, {}, {}, {}},
                             {u"03"_s, u"月亮湾"_s, u"路"_s, {}, {}, {}, {}, {}}});
        screen = std::make_unique<Names>(s.ctx, rules);
        QVERIFY(test::showActive(screen.get()));
    }
    // Looked up on each call, because the screen does not exist yet when the Probe base is
    // constructed.
    QWidget* probed() const override { return screen.get(); }
    QTableView* list() const { return get<QTableView>(u"list"_s); }
    // -1 when the list has no current row.
    int row() const { return list()->selectionModel()->currentIndex().row(); }
    int rows() const { return list()->model()->rowCount(); }
    QString caption() const { return text(u"searchButton"_s); }
    void search(const QString& name) const
    {
        // One button does both steps: the first click starts the search, the second runs it with
        // the name entered in between.
        click(u"searchButton"_s);
        box(u"nameBox"_s)->setText(name);
        click(u"searchButton"_s);
    }
};

} // namespace

class ListScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutAShowAllStageTheMatchesStayUntilAnOptionIsClicked()
    {
        Opened o(chargeItemsLike());
        QVERIFY(o.ticked(u"allScope"_s));
        o.search(u"阳光"_s);
        QCOMPARE(o.s.platform.lastMessage().text, u"查找成功!找到了2条记录!"_s);
        QCOMPARE(o.caption(), u"查找"_s);
        QCOMPARE(o.text(u"closeButton"_s), u"关闭"_s);
        QCOMPARE(o.rows(), 2);
        QWidget other; // the operator goes away and comes back: the matches stay
        other.show();
        QApplication::setActiveWindow(&other);
        QApplication::setActiveWindow(o.screen.get());
        QCOMPARE(o.rows(), 2);
        o.click(u"allScope"_s);
        QCOMPARE(o.rows(), 3);
    }

    void aSearchFindingNothingShowsTheChosenScope()
    {
        Opened o(chargeItemsLike());
        o.click(u"currentScope"_s);
        // One row tells the outcomes apart: after the failed search, 3 would mean all communities
        // and 0 the empty result.
        QCOMPARE(o.rows(), 1);
        o.search(u"赵"_s);
        QCOMPARE(o.s.platform.lastMessage().text, u"没有符合条件的记录!"_s);
        QCOMPARE(o.rows(), 1);
    }

    void rowAfterADelete_data()
    {
        QTest::addColumn<bool>("administrators");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("row");
        QTest::newRow("first row") << false << int(MessageBox::Ok) << 0;
        QTest::newRow("cancelled: the same row") << false << int(MessageBox::Cancel) << 2;
        QTest::newRow("row above even after cancel") << true << int(MessageBox::Cancel) << 1;
    }
    void rowAfterADelete()
    {
        QFETCH(bool, administrators);
        QFETCH(int, answer);
        QFETCH(int, row);
        Opened o(administrators ? administratorsLike() : chargeItemsLike());
        // Starting from the last row, index 2, gives each rule its own result: 0 for the first
        // row, 2 for staying put, 1 for the row above.
        o.click(u"lastButton"_s);
        // Queued before the click, since the question is asked and answered while the click is
        // being handled.
        o.s.platform.queueAnswer(MessageBox::Button(answer));
        o.click(u"deleteButton"_s);
        QCOMPARE(o.rows(), answer == MessageBox::Ok ? 2 : 3);
        QCOMPARE(o.row(), row);
    }

    void anEditSavedWithoutAQuestion()
    {
        Opened o(administratorsLike());
        o.click(u"editButton"_s);
        o.box(u"nameBox"_s)->setText(u"阳光一期"_s);
        // The second click on the same button saves; no answer is queued, as no message box may
        // appear.
        o.click(u"editButton"_s);
        QVERIFY(o.s.platform.messages().empty());
        QCOMPARE(o.data.onDisk(u"xq"_s, u"小区名")[0], u"阳光一期"_s);
        QCOMPARE(o.screen->mode(), ListScreen::Mode::Browse);
    }
};

QTEST_MAIN(ListScreenTest)
#include "listscreen_test.moc"
