/*
 * Drives the resident import screen through its widgets, with a platform object that supplies the
 * chosen file and the answers to message boxes. init builds a database with one community, a
 * context on it and the screen; the tests then write a file, click, and read the grid, the labels
 * and the stored zhzl columns. A file or answer has to be queued before the click that uses it.
 * The last two tests feed the screen's own template and the resident list's export back into the
 * import.
 */
#include "support/dialogfixture.h"
#include "support/workbooks.h"

#include "masterdata/residentimport.h"
#include "masterdata/residentimportscreen.h"
#include "masterdata/residentsscreen.h"
#include "support/exportflow.h"
#include "ui/colours.h"

#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace tv;

class ResidentImportScreenTest : public QObject, test::DialogFixture<ResidentImportScreen, test::OfficeData> {
    Q_OBJECT

    QAbstractItemModel* grid() { return get<QTableView>("preview")->model(); }
    QString cell(int row, int column) { return grid()->index(row, column).data().toString(); }
    // A CSV in GB18030, as a spreadsheet program in a Chinese office saves it.
    QString csv(const QString& body)
    {
        const QString path = dir.filePath("residents.csv");
        // The file closes when f goes out of scope on return, so the bytes are written out before
        // a caller opens the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QStringEncoder gb("GB18030");
        f.write(gb(body));
        return path;
    }
    void choose(const QString& path)
    {
        platform->queueOpenFile(path);
        click("chooseFile");
    }
    // Qt Test runs the test functions on one object, so this folder lasts across them; init renews
    // the database but not the files.
    QTemporaryDir dir;

private Q_SLOTS:
    void init()
    {
        // The context is built on this database, and platform and ctx point into the context, so
        // the order is fixed; open comes last, when all of them are set.
        tables = std::make_unique<test::OfficeData>();
        tables->putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}});
        context = std::make_unique<test::ScreenContext>(tables->db());
        platform = &context->platform;
        ctx = &context->ctx;
        open();
    }
    void cleanup() { closeAll(); }

    // The preview shows every row with its check result, the bad one in red with its message;
    // "导入" then asks, and "否" writes nothing, "是" the good rows.
    void previewThenImportTheGoodRowsOrNothing()
    {
        choose(csv("住户编号,姓名,建筑面积,联系电话,手机,小区号,栋号,单元,房号,工作单位\r\n"
                   ",张三,85.5,,13900000000,01,01,01,101,\r\n"
                   ",李四,0,,13900000001,01,01,01,102,\r\n"));
        QCOMPARE(text("file"), QString("residents.csv(按 GB18030 编码读取)"));
        QCOMPARE(grid()->rowCount(), 2);
        // The file leaves the number empty; the preview composes it from 01, 01, 01 and 101.
        QCOMPARE(cell(0, 1), QString("010101101"));
        QCOMPARE(cell(0, 0), QString());
        QCOMPARE(cell(1, 0), QString("建筑面积有误,请重新输入!"));
        QCOMPARE(grid()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), colours::kHighlight);
        QVERIFY(!grid()->index(0, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(grid()->headerData(1, Qt::Vertical).toInt(), 3); // the sheet's own row number
        QCOMPARE(text("summary"), QString("共 2 行,可导入 1 行,有问题 1 行"));

        // Answering no leaves the table and the preview as they were, so the same click can be
        // repeated with yes without choosing the file again.
        platform->queueAnswer(MessageBox::No);
        click("import");
        QCOMPARE(platform->lastMessage().buttons, int(MessageBox::Yes | MessageBox::No));
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList());
        QCOMPARE(grid()->rowCount(), 2);

        platform->queueAnswer(MessageBox::Yes);
        click("import");
        QCOMPARE(platform->lastMessage().text, QString("已导入 1 个住户。"));
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList({"010101101"}));
        QCOMPARE(grid()->rowCount(), 0); // written rows are not offered again
    }

    void refusalsSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QString>("message");
        // This file gets the same content as good.csv, so the refusal rests on the ending of its
        // name and not on the bytes.
        QTest::newRow("an old workbook") << "old.xls" << true << "请将文件另存为 .xlsx 或 .csv 后再导入。";
        QTest::newRow("a column missing") << "few.csv" << true << "文件中缺少列:建筑面积、房号。";
        QTest::newRow("only the header") << "header.csv" << true << "文件中没有可以导入的行。";
        QTest::newRow("no permission") << "good.csv" << false << "权限不足,请与管理员联系!";
    }
    void refusalsSayWhyAndWriteNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, permitted);
        QFETCH(QString, message);
        const QString path = dir.filePath(file);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        const QByteArray header("小区号,姓名,建筑面积,栋号,单元,房号,手机\n");
        f.write(file == "few.csv"      ? QByteArray("姓名,小区号,栋号,单元\n张三,01,01,01\n")
                : file == "header.csv" ? header
                                       : header + "01,a,5,01,01,101,1\n");
        // f is still in scope when the screen reads the file, so without this call buffered bytes
        // could be absent from it.
        f.close();
        ctx->login.zhz = permitted;
        choose(path);
        // Import is clicked even after a refused file, to show that nothing left over gets
        // written. The first message is compared, whichever of the two clicks raised it.
        click("import");
        QVERIFY(!platform->messages().empty());
        QCOMPARE(platform->messages().front().text, message);
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList());
    }

    // "导出模板" writes the captions below a title line; the template filled in imports as it is.
    void theTemplateFilledInImports()
    {
        const QString path = dir.filePath("template.xlsx");
        test::exportThrough(*platform, screen.get(), "exportTemplate", false, path);
        const ReadSheet empty = readSheetFile(path, 10);
        // Row 0 is the title and row 1 the captions, which must equal the import's own list in
        // text and order.
        QCOMPARE(empty.rows.size(), size_t(2));
        QStringList header;
        for (const SheetValue& v : empty.rows[1])
            header << v.text;
        QCOMPARE(header, residentImportCaptions());
        // append puts the row below the last one, and its ten values follow the caption order. The
        // area is a number, but the address parts are text, so their leading zeros survive.
        test::runOpenpyxl(path, "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                "wb.active.append(['', '张三', 85.5, '', '13900000000', '01', '01', '01', '101', ''])\n"
                                "wb.save(sys.argv[1])\n");
        choose(path);
        QCOMPARE(grid()->rowCount(), 1);
        QCOMPARE(cell(0, 0), QString());
        click("import");
        QCOMPARE(tables->onDisk("zhzl", u"住户编号"), QStringList({"010101101"}));
    }

    // The resident list exported by its own "导出" imports into another office unchanged,
    // from the workbook and from the CSV file alike.
    void ourOwnExportImportsBack()
    {
        const auto sheet = test::sheetOf({residentImportCaptions(),
                                          {"", "张三", "85.5", "0571-1234567", "", "01", "01", "01", "101", "某公司"},
                                          {"", "李四", "120", "", "13900000000", "01", "02", "01", "102", ""}});
        // Seeding through the import brings the values into the form it stores, such as a
        // telephone without its hyphen, so the comparison below is between two imports.
        QCOMPARE(importResidents(tables->db(), sheet), size_t(2));
        ResidentsScreen residents(*ctx);
        residents.show();
        for (const char* file : {"residents.xlsx", "residents.csv"}) {
            const QString path = dir.filePath(file);
            test::exportThrough(*platform, &residents, "exportButton", QString(file).endsWith("csv"), path);
            // A new office for each file, as a second import into the same one would find both
            // numbers taken. It needs community 01 first, since rows of an unknown community are
            // refused.
            test::OfficeData other;
            other.putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}});
            QCOMPARE(importResidents(other.db(), readSheetFile(path, 100)), size_t(2));
            for (const char16_t* field : {u"住户编号", u"姓名", u"建筑面积", u"联系电话", u"手机", u"小区号", u"栋号",
                                          u"单元", u"房号", u"工作单位"})
                QCOMPARE(other.onDisk("zhzl", field), tables->onDisk("zhzl", field));
        }
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included below
// it.
QTEST_MAIN(ResidentImportScreenTest)
#include "residentimportscreen_test.moc"
