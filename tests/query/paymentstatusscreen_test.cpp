#include "querydata.h"
#include "store/unitofwork.h"
#include "payment/counterscreens.h"
#include "support/comboentries.h"
#include "support/modal.h"
#include "support/textfit.h"

#include "query/paymentstatusscreen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QtTest>

using namespace tv;
using test::entries;
using test::text;

namespace {

// Items of sfxm: 水费 and 电费 metered in 01, 物业费 fixed in 01, 水费 again in 02.
void putItems(Database& db)
{
    Table& t = db.table(QStringLiteral("sfxm"));
    UnitOfWork u(db);
    for (const auto& [number, community, kind, name] :
         std::initializer_list<std::array<const char*, 4>>{{"0001", "01", "非固定类", "水费"},
                                                           {"0002", "01", "非固定类", "电费"},
                                                           {"0005", "01", "固定类", "物业费"},
                                                           {"0001", "02", "非固定类", "水费"}}) {
        Row r = t.blankRow();
        r[std::size_t(t.field(u"项目编号"))] = QString::fromUtf8(number);
        r[std::size_t(t.field(u"小区号"))] = QString::fromUtf8(community);
        r[std::size_t(t.field(u"收费类别"))] = QString::fromUtf8(kind);
        r[std::size_t(t.field(u"收费名称"))] = QString::fromUtf8(name);
        u.append(t, r);
    }
    u.commit();
}

QComboBox* box(QWidget* s, const char* name) { return s->findChild<QComboBox*>(QString::fromLatin1(name)); }
QPushButton* resident(QWidget* s, int i) { return s->findChild<QPushButton*>(QStringLiteral("resident%1").arg(i)); }

void choose(QWidget* s, const char* name, const QString& entry)
{
    QComboBox* b = box(s, name);
    const int i = b->findText(entry);
    QVERIFY2(i >= 0, qPrintable(entry));
    b->setCurrentIndex(i);
}

// Visible buttons as caption and colour: "01栋01单元101号 red".
QStringList buttons(QWidget* s)
{
    QStringList out;
    for (int i = 1; i <= 20; ++i)
        if (QPushButton* b = resident(s, i); b->isVisible())
            out << b->text() + (b->styleSheet().contains(QStringLiteral("#ff0000")) ? QStringLiteral(" red")
                                                                                  : QStringLiteral(" blue"));
    return out;
}

QStringList counts(QWidget* s)
{
    QStringList out;
    for (const char* n : {"unpaidOnPage", "paidOnPage", "residentCount", "arrearsCount", "paidCount", "arrearsTotal", "pageOfPages"})
        out << text(s, n);
    return out;
}

} // namespace

class PaymentStatusScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::QueryData> data;
    std::unique_ptr<test::ScreenContext> context;

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::QueryData>();
        putItems(data->db());
        context = std::make_unique<test::ScreenContext>(data->db());
        context->platform.setToday(QDate(2026, 3, 9));
    }
    void cleanup()
    {
        context.reset();
        data.reset();
    }

    // At opening: the login community, the items of every community, the counts of 01.
    void opensOnTheLoginCommunityWithEveryItem()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        QCOMPARE(box(&screen, "communityChoice")->currentText(), QStringLiteral("01阳光小区"));
        QCOMPARE(entries(box(&screen, "itemChoice")),
                 (QStringList{"0000全部项目", "0002电费", "0001水费", "0005物业费"}));
        QCOMPARE(text(&screen, "summary"), QStringLiteral("01阳光小区 全部栋 全部单元 全部住户 全部项目"));
        QCOMPARE(buttons(&screen), (QStringList{"01栋01单元101号 red", "01栋02单元201号 red", "01栋03单元301号 blue"}));
        QCOMPARE(counts(&screen), (QStringList{"2", "1", "3", "2", "1", "113元", "1/1"}));
        QVERIFY(!screen.findChild<QPushButton*>("previousPage")->isEnabled());
        QVERIFY(!screen.findChild<QPushButton*>("nextPage")->isEnabled());

        // A community narrows the items to its own; "00全部小区" leaves only "全部项目".
        choose(&screen, "communityChoice", QStringLiteral("02河畔小区"));
        QCOMPARE(entries(box(&screen, "itemChoice")), (QStringList{"0000全部项目", "0001水费"}));
        QCOMPARE(entries(box(&screen, "buildingChoice")), (QStringList{"全部栋", "02栋"}));
        choose(&screen, "communityChoice", QStringLiteral("00全部小区"));
        QCOMPARE(entries(box(&screen, "itemChoice")), (QStringList{"0000全部项目"}));
        QCOMPARE(counts(&screen), (QStringList{"4", "1", "5", "4", "1", "124元", "1/1"}));

        // An item narrows the red set: 010102201 owes only 电费.
        choose(&screen, "communityChoice", QStringLiteral("01阳光小区"));
        choose(&screen, "itemChoice", QStringLiteral("0001水费"));
        QCOMPARE(buttons(&screen), (QStringList{"01栋01单元101号 red", "01栋02单元201号 blue", "01栋03单元301号 blue"}));
        QCOMPARE(text(&screen, "arrearsTotal"), QStringLiteral("12元"));
        QCOMPARE(text(&screen, "summary"), QStringLiteral("01阳光小区 全部栋 全部单元 全部住户 水费"));
    }

    // The totals of a large estate show whole ("1260" was cut to "260"), and the screen still
    // fits a 1024x768 screen.
    void theTotalsShowWhole()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(test::cutBoxes(&screen, {{"unpaidOnPage", "999999"}, {"paidOnPage", "999999"}, {"residentCount", "999999"},
                                          {"arrearsCount", "999999"}, {"paidCount", "999999"},
                                          {"arrearsTotal", "9999999999元"}, {"pageOfPages", "9999/9999"}}),
                 QStringList());
        QVERIFY(test::fitsSmallScreen(&screen));
    }

    void refusesWithoutOpeningQuickPayment_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("no item") << "0000全部项目" << 1 << "请先选择收费项目后再执行本操作! ";
        QTest::newRow("fixed item") << "0005物业费" << 1
                                    << "\n0005物业费是固定类收费,若要查看固定类收费情况\n请使用\"固定类收费预览\"功能!";
        QTest::newRow("paid") << "0001水费" << 2 << "\n该住户的0001水费已交清! ";
    }
    void refusesWithoutOpeningQuickPayment()
    {
        QFETCH(QString, item);
        QFETCH(int, button);
        QFETCH(QString, message);
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        choose(&screen, "itemChoice", item);
        QTest::mouseClick(resident(&screen, button), Qt::LeftButton);
        QCOMPARE(context->platform.messages().size(), std::size_t(1));
        QCOMPARE(context->platform.lastMessage().text, message);
        QCOMPARE(context->platform.lastMessage().title, QStringLiteral("系统提示"));
        QVERIFY(!screen.findChild<QDialog*>("ksjf"));
    }

    // The jump hands quick payment the resident's own number, under one community and under
    // "00全部小区" (a login community that xq does not hold leaves it there, with the items of
    // every community); after paying there the button is blue and the counts follow.
    void paysThroughQuickPaymentAndShowsTheResultOnReturn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("community");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("countsAfter");
        QTest::newRow("community 02") << "01" << "02河畔小区" << 1 << QStringList{"0", "1", "1", "0", "1", "0元", "1/1"};
        QTest::newRow("all communities") << "09" << "00全部小区" << 4 << QStringList{"2", "3", "5", "2", "3", "16元", "1/1"};
    }
    void paysThroughQuickPaymentAndShowsTheResultOnReturn()
    {
        QFETCH(QString, login);
        QFETCH(QString, community);
        QFETCH(int, button);
        QFETCH(QStringList, countsAfter);
        context->ctx.login.xqh = login;
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        if (box(&screen, "communityChoice")->currentText() != community)
            choose(&screen, "communityChoice", community);
        choose(&screen, "itemChoice", QStringLiteral("0001水费"));
        QCOMPARE(resident(&screen, button)->text(), QStringLiteral("02栋01单元102号"));
        QString shown;
        test::onNextModal([&](QWidget* payment) {
            shown = test::text(payment, "communityBox") + test::text(payment, "lookupBox");
            context->platform.queueAnswer(MessageBox::Ok);   // the amount
            context->platform.queueAnswer(MessageBox::No);   // no receipt
            test::press(payment, "action");
            test::press(payment, "close");
        });
        QTest::mouseClick(resident(&screen, button), Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("020201102"));
        QCOMPARE(data->paidOnDisk()[4], true);
        QCOMPARE(box(&screen, "communityChoice")->currentText(), community);
        QCOMPARE(box(&screen, "itemChoice")->currentText(), QStringLiteral("0001水费"));
        QVERIFY(resident(&screen, button)->styleSheet().contains(QStringLiteral("#0000ff")));
        QCOMPARE(counts(&screen), countsAfter);
    }

    void pagesTwentyResidents_data()
    {
        QTest::addColumn<int>("residents");
        QTest::addColumn<QList<int>>("visible");   // per page
        QTest::addColumn<QStringList>("pageTexts");
        QTest::newRow("none") << 0 << QList<int>{0} << QStringList{"1/0"};
        QTest::newRow("45") << 45 << QList<int>{20, 20, 5} << QStringList{"1/3", "2/3", "3/3"};
    }
    void pagesTwentyResidents()
    {
        QFETCH(int, residents);
        QFETCH(QList<int>, visible);
        QFETCH(QStringList, pageTexts);
        std::vector<Resident> rows;
        for (int i = 0; i < residents; ++i)
            rows.push_back(test::OfficeData::resident(QStringLiteral("0409%1").arg(100 + i, 5, 10, QLatin1Char('0')), {}));
        // A name with a quotation mark and a blank filters like any other.
        data->office.putCommunities({{"04", "新\"村 二期", {}, {}, {}, {}, {}, {}}});
        data->office.putResidents(rows);
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        choose(&screen, "communityChoice", QStringLiteral("04新\"村 二期"));
        QCOMPARE(text(&screen, "residentCount"), QString::number(residents));
        auto* previous = screen.findChild<QPushButton*>("previousPage");
        auto* next = screen.findChild<QPushButton*>("nextPage");
        for (int page = 0; page < visible.size(); ++page) {
            QCOMPARE(int(buttons(&screen).size()), visible[page]);
            QCOMPARE(text(&screen, "pageOfPages"), pageTexts[page]);
            QCOMPARE(previous->isEnabled(), page != 0);
            QCOMPARE(next->isEnabled(), residents == 0 || page != visible.size() - 1);
            QTest::mouseClick(next, Qt::LeftButton);
        }
        QCOMPARE(text(&screen, "pageOfPages"), pageTexts.back());   // past the last page nothing moves
    }

    void printsTheArrearsOfTheRangeAndItem()
    {
        PaymentStatusScreen screen(context->ctx);
        screen.show();
        choose(&screen, "itemChoice", QStringLiteral("0002电费"));
        test::press(&screen, "printArrears");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        const QString pdf = test::pdfText(context->platform.printPreviews()[0].pdfPath)
                                .remove(QRegularExpression("\\s"));
        QVERIFY(pdf.contains(QStringLiteral("01阳光小区全部栋全部单元全部住户电费")));
        QVERIFY(pdf.contains(QStringLiteral("100.26")));
        QVERIFY(!pdf.contains(QStringLiteral("12.34")));
        QVERIFY(pdf.contains(QStringLiteral("欠费户数2户，欠费金额100.75元")));

        choose(&screen, "itemChoice", QStringLiteral("0005物业费"));
        test::press(&screen, "printArrears");
        QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        QCOMPARE(context->platform.lastMessage().text, QStringLiteral("你选择的范围内无欠费数据!"));
    }
};

QTEST_MAIN(PaymentStatusScreenTest)
#include "paymentstatusscreen_test.moc"
