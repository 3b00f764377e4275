// What the three counter screens share around the resident picker.
#include "support/counterscreens.h"

#include "payment/paymentscreen.h"
#include "payment/quickpaymentscreen.h"
#include "payment/receiptreprintscreen.h"

#include <QtTest>

using namespace tv;

class CounterScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CounterData> data;
    std::unique_ptr<test::ScreenContext> context;

    std::unique_ptr<CounterScreen> open(const QString& which)
    {
        std::unique_ptr<CounterScreen> s;
        if (which == "sfck")
            s = std::make_unique<PaymentScreen>(context->ctx);
        else if (which == "ksjf")
            s = std::make_unique<QuickPaymentScreen>(context->ctx, QStringLiteral("010102201"));
        else
            s = std::make_unique<ReceiptReprintScreen>(context->ctx);
        s->show();
        QApplication::setActiveWindow(s.get());
        return s;
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::CounterData>();
        data->putBills(test::counterBills());
        context = std::make_unique<test::ScreenContext>(data->db());
    }
    void cleanup()
    {
        context.reset();
        data.reset();
    }

    // A resident picked once is taken on the return from the picker only: after a resident was
    // typed, neither a return from another window nor the receipt's preview brings the picked
    // one back (nor, in quick payment, the resident it was opened on). Paying or printing for
    // the typed resident leaves the grid with that resident's bills as they are now.
    void aTypedResidentOutlastsEveryOtherReturn_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("away"); // "window" or "receipt"
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("resident payment, another window") << "sfck"
                                                          << "window" << 2;
        QTest::newRow("resident payment, receipt") << "sfck"
                                                   << "receipt" << 0;
        QTest::newRow("quick payment, another window") << "ksjf"
                                                       << "window" << 2;
        QTest::newRow("quick payment, receipt") << "ksjf"
                                                << "receipt" << 0;
        QTest::newRow("receipt reprint, another window") << "dy_sfd_ls"
                                                         << "window" << 1;
        QTest::newRow("receipt reprint, receipt") << "dy_sfd_ls"
                                                  << "receipt" << 1;
    }
    void aTypedResidentOutlastsEveryOtherReturn()
    {
        QFETCH(QString, screen);
        QFETCH(QString, away);
        QFETCH(int, rowsAfter);
        const auto s = open(screen);
        test::pickThroughThePicker(s.get(), true);
        QCOMPARE(test::Probe(s.get()).text("communityBox") + test::Probe(s.get()).text("lookupBox"),
                 QStringLiteral("020201102"));

        test::Probe(s.get()).box("communityBox")->setText(QStringLiteral("01"));
        test::Probe(s.get()).box("lookupBox")->setText(QStringLiteral("0101101"));
        QCOMPARE(test::Probe(s.get()).text("residentNumber"), QStringLiteral("010101101"));
        if (away == "window") {
            test::comeBackFromAnotherWindow(s.get());
        } else {
            if (screen != "dy_sfd_ls")
                context->platform.queueAnswer(MessageBox::Ok); // the payment's confirmation
            context->platform.queueAnswer(MessageBox::Yes);
            test::Probe(s.get()).click("action");
            QCOMPARE(context->platform.printPreviews().size(), std::size_t(1));
        }
        QCOMPARE(test::Probe(s.get()).text("communityBox") + test::Probe(s.get()).text("lookupBox"),
                 QStringLiteral("010101101"));
        QCOMPARE(test::Probe(s.get()).text("residentNumber"), QStringLiteral("010101101"));
        QCOMPARE(test::gridRows(s.get()), rowsAfter);

        // The picker's own return still hands its choice over, a cancel giving the earlier pick.
        test::pickThroughThePicker(s.get(), false);
        QCOMPARE(test::Probe(s.get()).text("residentNumber"), QStringLiteral("020201102"));
    }
};

QTEST_MAIN(CounterScreensTest)
#include "counterscreens_test.moc"
