// The way out of every list: the export dialog and the proposed file, the busy dialog's
// "取消" that leaves no file, a failed write reported in Chinese, the success message.
#include "support/exportflow.h"
#include "support/modal.h"
#include "support/officedata.h"
#include "support/probe.h"

#include "ui/listexport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QtTest>

using namespace tv;
using namespace Qt::StringLiterals;

namespace {

Sheet codes(std::size_t rows, int sleepMs = 0)
{
    Sheet s;
    s.title = u"住户资料管理"_s;
    s.columns = {{u"住户编号"_s, SheetColumn::Kind::Code}};
    s.rows = rows;
    s.fill = [sleepMs](std::size_t row, std::vector<SheetCell>& cells) {
        if (sleepMs)
            QThread::msleep(sleepMs);
        cells[0] = QString::number(row).rightJustified(9, u'0');
    };
    return s;
}

QStringList files(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ListExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::OfficeData> data;
    std::unique_ptr<test::ScreenContext> context;
    std::unique_ptr<QWidget> screen;

    FakePlatform& platform() { return context->platform; }

    // Exports `sheet` through the dialogs: the format chosen, the save dialog answered `path`.
    void exportTo(const Sheet& sheet, bool csv, const QString& path)
    {
        auto* button = makeExportButton(context->ctx, screen.get(), u"住户资料管理"_s, [sheet] { return sheet; });
        test::exportThrough(platform(), screen.get(), "exportButton", csv, path);
        delete button;
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<test::OfficeData>();
        context = std::make_unique<test::ScreenContext>(data->db());
        platform().setToday(QDate(2026, 3, 9));
        screen = std::make_unique<QWidget>();
        screen->show();
    }
    void cleanup()
    {
        screen.reset();
        context.reset();
        data.reset();
    }

    // The dialog names both formats and warns about codes in a CSV file; the save dialog
    // proposes the list's name and today's date with the chosen format's suffix.
    void proposesTheListNameAndTheDate()
    {
        QTemporaryDir dir;
        QString note;
        test::onNextModal([&](QWidget* dialog) {
            const test::Probe p(dialog);
            note = p.text(u"exportNote"_s);
            p.get<QPushButton>(u"cancelButton"_s)->click();
        });
        exportList(context->ctx, screen.get(), u"住户资料管理"_s, codes(3));
        QVERIFY(note.contains(u"CSV"_s) && note.contains(u"开头的 0"_s) && note.contains(u".xlsx 文件保留"_s));
        QVERIFY(platform().fileDialogs().empty()); // closing the dialog ends the export

        for (const bool csv : {false, true}) {
            exportTo(codes(3), csv, dir.filePath(u"out"_s));
            const FakePlatform::FileDialog& d = platform().fileDialogs().back();
            QVERIFY(d.save);
            QCOMPARE(d.start,
                     QDir::home().filePath(csv ? u"住户资料管理_20260309.csv"_s : u"住户资料管理_20260309.xlsx"_s));
            QCOMPARE(d.filter, csv ? u"CSV 文件 (*.csv)"_s : u"Excel 工作簿 (*.xlsx)"_s);
        }
        // A name typed without the suffix gets it.
        QCOMPARE(files(dir), (QStringList{u"out.csv"_s, u"out.xlsx"_s}));
        QCOMPARE(platform().lastMessage().text, u"已导出 3 行到文件“%1”。"_s.arg(dir.filePath(u"out.csv"_s)));
    }

    // "取消" of the busy dialog stops the export: no file, no message.
    void cancelledExportLeavesNoFile()
    {
        QTemporaryDir dir;
        bool offered = false;
        test::onNextModal([&](QWidget* dialog) { // the export dialog
            test::Probe(dialog).get<QPushButton>(u"okButton"_s)->click();
            test::onNextModal([&](QWidget* busy) {
                QCOMPARE(busy->objectName(), u"busyDialog"_s);
                auto* cancel = test::Probe(busy).find<QPushButton>(u"cancelButton"_s);
                offered = cancel && cancel->text() == u"取消"_s;
                if (cancel)
                    cancel->click();
            });
        });
        platform().queueSaveFile(dir.filePath(u"slow.xlsx"_s));
        exportList(context->ctx, screen.get(), u"住户资料管理"_s, codes(100000, 1));
        QVERIFY(offered);
        QCOMPARE(files(dir), QStringList());
        QVERIFY(platform().messages().empty());
    }

    // A file that cannot be written is reported and nothing is left.
    void failedWriteSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"missing/out.csv"_s);
        exportTo(codes(3), true, path);
        const MessageBox& box = platform().lastMessage();
        QCOMPARE(box.icon, MessageBox::Icon::Critical);
        QCOMPARE(box.text, u"导出失败:无法写入文件“%1”:文件不存在。"_s.arg(path));
        QCOMPARE(files(dir), QStringList());
    }
};

QTEST_MAIN(ListExportTest)
#include "listexport_test.moc"
