#include "support/dialogfixture.h"
#include "support/meterdata.h"

#include "metered/readingimportscreen.h"

#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace tv;

class ReadingImportScreenTest : public QObject, test::DialogFixture<ReadingImportScreen, test::MeterData> {
    Q_OBJECT

    QAbstractItemModel* grid() { return get<QTableView>("preview")->model(); }
    QTemporaryDir dir;

private Q_SLOTS:
    void init()
    {
        tables = std::make_unique<test::MeterData>();
        tables->putReading("010101101", "水表", "100", true, "010101101202602010001100");
        context = std::make_unique<test::ScreenContext>(tables->db());
        platform = &context->platform;
        platform->setToday(test::kToday);
        ctx = &context->ctx;
        open();
    }
    void cleanup() { closeAll(); }

    // A reading below its base is shown with its usage and amount and goes in only when its
    // box is ticked; the total follows the ticks.
    void aRunOverIsImportedOnlyWhenTicked()
    {
        const QString path = dir.filePath("readings.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("\uFEFF住户编号,仪表名称,本次表数\n010101101,水表,90\n010101102,电表,8\n").toUtf8());
        f.close();
        platform->queueOpenFile(path);
        click("chooseFile");
        QCOMPARE(text("file"), QString("readings.csv(按 UTF-8 编码读取)"));
        QCOMPARE(grid()->rowCount(), 2);
        const QModelIndex runOver = grid()->index(0, 0);
        QVERIFY(runOver.flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(runOver.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(grid()->index(0, 6).data().toString(), QString("9990.00"));
        QCOMPARE(text("summary"), QString("共 2 行,可导入 1 行,有问题 0 行"));

        QVERIFY(grid()->setData(runOver, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(text("summary"), QString("共 2 行,可导入 2 行,有问题 0 行,合计金额 24975.00 元"));
        click("import");
        QCOMPARE(platform->lastMessage().text, QString("已导入 2 条抄表数据。"));
        QCOMPARE(tables->onDiskRows("new").size(), size_t(3));
        QCOMPARE(tables->onDiskRows("sfd").size(), size_t(1));
    }
};

QTEST_MAIN(ReadingImportScreenTest)
#include "readingimportscreen_test.moc"
