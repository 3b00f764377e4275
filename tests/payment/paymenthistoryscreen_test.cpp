// The payment history screen over receipts of two years: its filters, the lines of the chosen
// receipt, the reprint through the print routine, and the void from the list with its refusals,
// end to end into the payment screens.
#include "store/unitofwork.h"
#include "support/counterscreens.h"

#include "payment/paymenthistoryscreen.h"
#include "payment/paymentrecord.h"
#include "payment/paymentscreen.h"
#include "payment/quickpaymentscreen.h"
#include "payment/receiptmodels.h"
#include "support/comboentries.h"
#include "support/exportflow.h"
#include "support/modal.h"
#include "support/textfit.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

using namespace tv;
using test::billNo;

namespace {

const payrecord::Operator kWang{QStringLiteral("001"), QStringLiteral("王管理"), true};
const payrecord::Operator kLi{QStringLiteral("002"), QStringLiteral("李收款"), false};
const QString kSuper = QStringLiteral("超级用户");
const QString kLast = QStringLiteral("2025000031"); // the receipt of the year before, data/2025

// Receipts: 2026000001 of 010101101 (水费 0.10 and 物业费 0.20, 03-09 by 李收款), 2026000002 of
// 020201102 (56.80 by 微信, 03-09 by 王管理, voided on 03-10), 2026000003 of 010102201 (30.00,
// 03-10 by 李收款); and 2025000031 of 010101101 on 2025-12-31. Today is 2026-03-10.
struct History {
    test::CounterData data;
    History()
    {
        std::vector<test::Bill> bills = test::counterBills();
        bills.push_back({billNo("010102201", "0004", 100), "010102201", "燃气费", "30.00"});
        data.putBills(bills);
        {
            Table& gly = data.db().table(QStringLiteral("gly"));
            UnitOfWork u(data.db());
            for (const auto& op : {kWang, kLi})
                u.append(gly, gly.rowWith({{u"管理员编号", op.number}, {u"管理员", op.name}}));
            u.commit();
        }
        pay(kLi, "010101101", QDateTime(QDate(2026, 3, 9), QTime(9, 30)));
        pay(kWang, "020201102", QDateTime(QDate(2026, 3, 9), QTime(10, 0)), QStringLiteral("微信"));
        pay(kLi, "010102201", QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
        std::get<payrecord::Voided>(
            payrecord::voidReceipt(data.db(), {kWang, QStringLiteral("2026000002"), QStringLiteral("收错住户")},
                                   QDate(2026, 3, 10), QStringLiteral("2026")));
        data.putReceiptOfTheYearBefore();
    }

    void pay(const payrecord::Operator& op, const char* resident, const QDateTime& at, const QString& method = {})
    {
        payrecord::Payment p{op, QString::fromLatin1(resident).left(2), QString::fromLatin1(resident),
                             QStringLiteral("住户"), openBills(data.db(), QString::fromLatin1(resident))};
        p.paid = tickedTotal(p.bills);
        if (!method.isEmpty())
            p.method = method;
        std::get<payrecord::Paid>(payrecord::payBills(data.db(), p, at, QStringLiteral("2026")));
    }

    // 状态 of every jfjl row of this year, as the file holds it.
    QStringList states() const { return data.office.onDisk(QStringLiteral("2026/jfjl"), u"状态"); }
};

QStringList receiptNumbers(QWidget* screen) { return test::Probe(screen).column("receiptList"); }
void chooseReceipt(QWidget* screen, const QString& number)
{
    auto* l = test::Probe(screen).get<QTableView>("receiptList");
    const int row = receiptNumbers(screen).indexOf(number);
    QVERIFY(row >= 0);
    l->setCurrentIndex(l->model()->index(row, 0));
}
// Answers the reason window as it asks, once per text: OK with each text (a refused one leaves
// the window up for the next), a null text cancels. Counts the answers given.
std::shared_ptr<int> answerReasons(const QStringList& reasons)
{
    auto seen = std::make_shared<int>(0);
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* window = QApplication::activeModalWidget();
        if (*seen >= reasons.size() || deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!window || !window->isVisible() || window->objectName() != QStringLiteral("reasonDialog"))
            return;
        const QString reason = reasons[(*seen)++];
        QCOMPARE(window->windowTitle(), QStringLiteral("作废原因"));
        const test::Probe p(window);
        if (reason.isNull()) {
            p.click("cancel");
            return;
        }
        p.box("reason")->setText(reason);
        p.click("ok");
    });
    timer->start(10);
    return seen;
}

} // namespace

class PaymentHistoryScreenTest : public QObject, test::Probe {
    Q_OBJECT

    std::unique_ptr<History> data;
    std::unique_ptr<test::ScreenContext> context;
    std::unique_ptr<PaymentHistoryScreen> screen;
    QWidget* probed() const override { return screen.get(); }
    FakePlatform* platform = nullptr;

    void open(const QString& resident = {})
    {
        screen = std::make_unique<PaymentHistoryScreen>(context->ctx, nullptr, resident);
        QVERIFY(test::showActive(screen.get()));
    }
    void setBox(const char* name, const QString& value) { box(name)->setText(value); }
    void search() { click("search"); }
    // Presses "作废" on the chosen receipt answering the reason boxes and the confirmation;
    // gives the number of reason boxes that came up.
    int voidChosen(const QStringList& reasons, std::optional<MessageBox::Button> confirm = MessageBox::Ok,
                   QWidget* on = nullptr)
    {
        const auto seen = answerReasons(reasons);
        platform->clearMessages();
        if (confirm)
            platform->queueAnswer(*confirm);
        test::Probe(on ? on : screen.get()).click("void");
        return *seen;
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<History>();
        context = std::make_unique<test::ScreenContext>(data->data.db());
        context->ctx.login.gly = kWang.name;
        context->ctx.login.glybh = kWang.number;
        context->ctx.login.yhlx = kSuper;
        platform = &context->platform;
        platform->setNow(QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
    }
    void cleanup()
    {
        screen.reset();
        context.reset();
        data.reset();
    }

    // "导出" writes the receipts listed, with the list's captions; in a CSV file the day as a
    // date a spreadsheet program reads and the amounts with their two decimals.
    void exportsTheReceiptsListed()
    {
        open();
        QTemporaryDir dir;
        test::exportThrough(context->platform, screen.get(), "exportButton", true, dir.filePath("jfjl.csv"));
        const QStringList rows = test::csvRows(test::readBack(dir.filePath("jfjl.csv")));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(
            rows[0],
            QStringLiteral("收据号|交费日期|交费时间|住户编号|姓名|应收金额|减免金额|实收金额|收款方式|管理员|状态"));
        QVERIFY2(rows[1].startsWith(QStringLiteral("2026000003|2026-03-10|")), qPrintable(rows[1]));
    }

    void opensOnTodaysReceiptsOfEveryResident()
    {
        open();
        QCOMPARE(screen->objectName(), QStringLiteral("jfjlcx"));
        QCOMPARE(screen->windowTitle(), QStringLiteral("交费记录查询"));
        QCOMPARE(text("fromDate"), QStringLiteral("2026.03.10"));
        QCOMPARE(text("toDate"), QStringLiteral("2026.03.10"));
        QCOMPARE(text("residentNumber"), QString());
        QCOMPARE(test::entries(get<QComboBox>("communityChoice")),
                 QStringList({"00全部小区", "01阳光小区", "02河畔小区"}));
        QCOMPARE(test::entries(get<QComboBox>("operatorChoice")),
                 QStringList({"全部管理员", "001 王管理", "002 李收款"}));
        QCOMPARE(test::entries(get<QComboBox>("stateChoice")), QStringList({"全部", "正常", "作废"}));
        QCOMPARE(receiptNumbers(screen.get()), QStringList({"2026000003"}));
        QCOMPARE(text("recordsSince"), QStringLiteral("交费记录自 2025.12.31 起;此前的交费没有记录。"));
        QAbstractItemModelTester receipts(get<QTableView>("receiptList")->model());
        QAbstractItemModelTester lines(get<QTableView>("lineList")->model());
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QVERIFY(test::fitsSmallScreen(screen.get()));
        QVERIFY(test::columnShowsWhole(get<QTableView>("receiptList"), QStringLiteral("实收金额"),
                                       QStringLiteral("999999999.99")));
        QVERIFY(test::columnShowsWhole(get<QTableView>("receiptList"), QStringLiteral("收据号"),
                                       QStringLiteral("2026000003")));
    }

    void filtersListTheRightReceipts_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("community");
        QTest::addColumn<QString>("resident");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("receipts");
        const QString all = QStringLiteral("00全部小区"), anyone = QStringLiteral("全部管理员"),
                      both = QStringLiteral("全部");
        QTest::newRow("two days") << "2026.03.09"
                                  << "2026.03.10" << all << "" << anyone << both
                                  << QStringList{"2026000001", "2026000002", "2026000003"};
        QTest::newRow("one day") << "2026.03.09"
                                 << "2026.03.09" << all << "" << anyone << both
                                 << QStringList{"2026000001", "2026000002"};
        QTest::newRow("over the year's end") << "2025.12.01"
                                             << "2026.03.10" << all << "" << anyone << both
                                             << QStringList{kLast, "2026000001", "2026000002", "2026000003"};
        QTest::newRow("a community") << "2025.12.01"
                                     << "2026.03.10"
                                     << "02河畔小区"
                                     << "" << anyone << both << QStringList{"2026000002"};
        QTest::newRow("a resident over two years")
            << "2025.12.01"
            << "2026.03.10" << all << "010101101" << anyone << both << QStringList{kLast, "2026000001"};
        QTest::newRow("an operator") << "2025.12.01"
                                     << "2026.03.10" << all << ""
                                     << "002 李收款" << both << QStringList{kLast, "2026000001", "2026000003"};
        QTest::newRow("voided") << "2025.12.01"
                                << "2026.03.10" << all << "" << anyone << "作废" << QStringList{"2026000002"};
        QTest::newRow("standing") << "2026.03.09"
                                  << "2026.03.10" << all << "" << anyone << "正常"
                                  << QStringList{"2026000001", "2026000003"};
        QTest::newRow("nothing") << "2026.01.01"
                                 << "2026.03.08" << all << "" << anyone << both << QStringList{};
    }
    void filtersListTheRightReceipts()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, community);
        QFETCH(QString, resident);
        QFETCH(QString, op);
        QFETCH(QString, state);
        QFETCH(QStringList, receipts);
        open();
        setBox("fromDate", from);
        setBox("toDate", to);
        setBox("residentNumber", resident);
        choose("communityChoice", community);
        choose("operatorChoice", op);
        choose("stateChoice", state);
        search();
        QVERIFY(platform->messages().empty());
        QCOMPARE(receiptNumbers(screen.get()), receipts);
    }

    // The list names each receipt with its amounts and state; the chosen one shows its lines.
    void theChosenReceiptShowsItsLines()
    {
        open();
        setBox("fromDate", "2025.12.01");
        search();
        QCOMPARE(column("receiptList", receiptcolumn::State), QStringList({"正常", "正常", "作废", "正常"}));
        QCOMPARE(column("receiptList", receiptcolumn::Paid), QStringList({"50.00", "0.30", "56.80", "30.00"}));
        QCOMPARE(text("totals"), QStringLiteral("共 4 张收据,其中作废 1 张;实收合计(不含作废) 80.30 元"));
        chooseReceipt(screen.get(), "2026000001");
        QCOMPARE(column("lineList", 0),
                 QStringList({billNo("010101101", "0002", 100), billNo("010101101", "0001", 100)}));
        QCOMPARE(column("lineList", 1), QStringList({"水费", "物业费"}));
        QCOMPARE(column("lineList", 3), QStringList({"0.10", "0.20"}));
        QVERIFY(text("detail").startsWith(QStringLiteral("收款方式:现金")));
        chooseReceipt(screen.get(), "2026000002");
        QCOMPARE(column("lineList", 1), QStringList({"水费"}));
        QVERIFY(text("detail").endsWith(QStringLiteral("作废日期:2026.03.10    作废人:王管理    作废原因:收错住户")));
        chooseReceipt(screen.get(), kLast); // of the year before
        QCOMPARE(column("lineList", 1), QStringList({"有线电视"}));
    }

    void badInputIsRefusedWithTheFocusOnTheBox_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("resident");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::newRow("no such day") << "2026.02.30"
                                     << "2026.03.10"
                                     << ""
                                     << "起始日期无效,请重新输入!"
                                     << "fromDate";
        QTest::newRow("empty start") << ""
                                     << "2026.03.10"
                                     << ""
                                     << "起始日期无效,请重新输入!"
                                     << "fromDate";
        QTest::newRow("not a date") << "2026.03.01"
                                    << "三月十日"
                                    << ""
                                    << "终止日期无效,请重新输入!"
                                    << "toDate";
        QTest::newRow("start after end") << "2026.03.11"
                                         << "2026.03.10"
                                         << ""
                                         << "起始日期不能晚于终止日期!"
                                         << "fromDate";
        QTest::newRow("a part of a number") << "2026.03.01"
                                            << "2026.03.10"
                                            << "0101101"
                                            << "住户编号应为9位数字,查全部住户时请留空!"
                                            << "residentNumber";
    }
    void badInputIsRefusedWithTheFocusOnTheBox()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, resident);
        QFETCH(QString, message);
        QFETCH(QString, box);
        open();
        setBox("fromDate", from);
        setBox("toDate", to);
        setBox("residentNumber", resident);
        get<QTableView>("receiptList")->setFocus();
        search();
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(platform->lastMessage(), MessageBox{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), box);
        QCOMPARE(receiptNumbers(screen.get()), QStringList({"2026000003"})); // as before
    }

    void withoutRecordsItSaysSoPlainly()
    {
        test::CounterData plain; // an installation without records
        context = std::make_unique<test::ScreenContext>(plain.db());
        platform = &context->platform;
        platform->setToday(QDate(2026, 3, 10));
        open(QStringLiteral("010101101"));
        QCOMPARE(
            text("recordsSince"),
            QStringLiteral("尚无交费记录:交费记录启用之前的交费没有记录,已交的单据可在“历史收费单打印”中按住户查看。"));
        QCOMPARE(text("fromDate"), QStringLiteral("2026.03.10"));
        QCOMPARE(receiptNumbers(screen.get()), QStringList());
        QVERIFY(platform->messages().empty());
        screen.reset();
        context.reset();
    }

    // The receipt goes through the one print routine with its own lines and resident.
    void reprintsTheChosenReceipt()
    {
        open(QStringLiteral("010101101"));
        QCOMPARE(text("fromDate"), QStringLiteral("2025.12.31")); // since records exist
        chooseReceipt(screen.get(), "2026000001");
        const QByteArray before = data->data.sfdBytes();
        click("reprint");
        QCOMPARE(platform->printPreviews().size(), std::size_t(1));
        const auto printed = data->data.receiptTable();
        QCOMPARE(printed[0][0], QStringLiteral("水费"));
        QCOMPARE(printed[1][0], QStringLiteral("物业费"));
        QCOMPARE(printed[1][2], QStringLiteral("      0.20"));
        const QString pdf = test::pdfText(platform->printPreviews()[0].pdfPath);
        QVERIFY2(pdf.contains(QStringLiteral("010101101")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("01栋01单元101号")));
        QVERIFY(pdf.contains(QStringLiteral("2026000001")) && pdf.contains(QStringLiteral("补打")));
        QCOMPARE(data->data.sfdBytes(), before);
    }

    // A super user voids a receipt: asked for a reason (again when it is empty), then the
    // confirmation naming the receipt; the record is "作废", its bills open again, and the list
    // shows the new state with the receipt still chosen.
    void voidsTheChosenReceipt()
    {
        open();
        setBox("fromDate", "2026.03.09");
        search();
        chooseReceipt(screen.get(), "2026000001");
        QCOMPARE(voidChosen({QStringLiteral("  "), QStringLiteral("收错住户")}), 2);
        const std::vector<MessageBox> expected{{"请输入作废原因!"},
                                               {"确定要作废收据 2026000001 吗?\n住户:010101101 住户\n实收金额:0.30 "
                                                "元\n作废后该收据的 2 张单据将重新成为未交。",
                                                "作废确认", MessageBox::Icon::Warning,
                                                MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok},
                                               {"作废成功!"}};
        QCOMPARE(platform->messages(), expected);
        QCOMPARE(data->states(), QStringList({"作废", "作废", "正常"}));
        QCOMPARE(data->data.paidOnDisk(), (std::vector<bool>{false, false, true, false, true}));
        QCOMPARE(column("receiptList", receiptcolumn::State), QStringList({"作废", "作废", "正常"}));
        QCOMPARE(get<QTableView>("receiptList")->currentIndex().row(), 0);
        QVERIFY(text("detail").endsWith(QStringLiteral("作废人:王管理    作废原因:收错住户")));
    }

    // Cancel at the reason or at the confirmation writes nothing.
    void cancelledVoidWritesNothing()
    {
        open();
        chooseReceipt(screen.get(), "2026000003");
        const QByteArray sfd = data->data.sfdBytes();
        QCOMPARE(voidChosen({QString()}, std::nullopt), 1);
        QVERIFY(platform->messages().empty());
        QCOMPARE(voidChosen({QStringLiteral("重复收费")}, MessageBox::Cancel), 1);
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(platform->lastMessage().title, QStringLiteral("作废确认"));
        QCOMPARE(data->data.sfdBytes(), sfd);
        QCOMPARE(data->states(), QStringList({"正常", "作废", "正常"}));
    }

    void voidRefusals_data()
    {
        QTest::addColumn<bool>("super");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusOnList");
        QTest::newRow("an ordinary user") << false << "2026000001"
                                          << "权限不足,请与管理员联系!" << false;
        QTest::newRow("voided already") << true << "2026000002"
                                        << "收据 2026000002 已经作废,不能重复作废!" << true;
        QTest::newRow("of the year before")
            << true << kLast << "收据 2025000031 是 2025 年的收据,其单据已在该年度结清,不能作废!" << true;
        QTest::newRow("no receipt chosen") << true << ""
                                           << "请先选择要作废的收据!" << true;
        QTest::newRow("none chosen, ordinary user") << false << ""
                                                    << "权限不足,请与管理员联系!" << false;
    }
    void voidRefusals()
    {
        QFETCH(bool, super);
        QFETCH(QString, receipt);
        QFETCH(QString, message);
        QFETCH(bool, focusOnList);
        if (!super) {
            context->ctx.login.yhlx = QStringLiteral("普通用户");
            context->ctx.login.glybh = kLi.number;
        }
        open();
        setBox("fromDate", receipt.isEmpty() ? "2026.03.11" : "2025.12.01");
        setBox("toDate", "2026.03.11");
        search();
        if (!receipt.isEmpty())
            chooseReceipt(screen.get(), receipt);
        const QByteArray sfd = data->data.sfdBytes();
        const QStringList states = data->states();
        QCOMPARE(voidChosen({}), 0); // no reason asked
        QCOMPARE(platform->messages().size(), std::size_t(1));
        QCOMPARE(platform->lastMessage(), MessageBox{message});
        if (focusOnList)
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("receiptList"));
        QCOMPARE(data->data.sfdBytes(), sfd);
        QCOMPARE(data->states(), states);
    }

    // The payment screens open the history for the resident they show, or for everyone.
    void thePaymentScreensOpenItForTheResidentShown_data()
    {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("resident");
        QTest::addColumn<QString>("from");
        QTest::newRow("sfck with a resident") << false << "0101101"
                                              << "010101101"
                                              << "2025.12.31";
        QTest::newRow("sfck without") << false << ""
                                      << ""
                                      << "2026.03.10";
        QTest::newRow("ksjf") << true << ""
                              << "020201102"
                              << "2025.12.31";
    }
    void thePaymentScreensOpenItForTheResidentShown()
    {
        QFETCH(bool, quick);
        QFETCH(QString, entry);
        QFETCH(QString, resident);
        QFETCH(QString, from);
        std::unique_ptr<CounterScreen> counter;
        if (quick)
            counter = std::make_unique<QuickPaymentScreen>(context->ctx, resident);
        else
            counter = std::make_unique<PaymentScreen>(context->ctx);
        counter->show();
        if (!quick)
            test::Probe(counter.get()).box("lookupBox")->setText(entry);
        auto* button = test::Probe(counter.get()).get<QPushButton>("history");
        QCOMPARE(button->text(), QStringLiteral("交费记录"));
        QStringList seen;
        test::onNextModal([&](QWidget* w) {
            seen << w->objectName() << test::Probe(w).text("residentNumber") << test::Probe(w).text("fromDate")
                 << test::Probe(w).text("toDate");
            static_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(seen, QStringList({"jfjlcx", resident, from, "2026.03.10"}));
    }

    // Voided from the history opened on the payment screen: back there, the receipt's bills
    // are owed again.
    void aVoidFromThePaymentScreenListsTheBillsAgain()
    {
        PaymentScreen counter(context->ctx);
        counter.show();
        test::Probe(&counter).box("lookupBox")->setText("0101101");
        QCOMPARE(test::gridRows(&counter), 0);
        int reasons = -1;
        test::onNextModal([&](QWidget* w) {
            chooseReceipt(w, "2026000001");
            reasons = voidChosen({QStringLiteral("收错住户")}, MessageBox::Ok, w);
            static_cast<QDialog*>(w)->reject();
        });
        test::Probe(&counter).click("history");
        QCOMPARE(reasons, 1);
        QCOMPARE(platform->lastMessage(), MessageBox{"作废成功!"});
        QCOMPARE(test::gridRows(&counter), 2);
        QCOMPARE(test::Probe(&counter).text("subtotal"), QStringLiteral("0.30"));
    }
};

QTEST_MAIN(PaymentHistoryScreenTest)
#include "paymenthistoryscreen_test.moc"
