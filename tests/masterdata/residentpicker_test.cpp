/*
 * Walks the resident picker through its four levels, community, building, unit and room, by choice
 * box and by list, and checks the preview and the result handed to the caller. A choice at one
 * level refills the next and empties those further down, while the previewed resident is kept
 * apart from the boxes and is what OK returns. init starts a pick over an earlier result, so the
 * tests can tell a confirmed choice, a refused one and an abandoned one from each other.
 */
#include "support/comboentries.h"
#include "support/officedata.h"
#include "support/probe.h"

#include "masterdata/residentpicker.h"
#include "ui/pickercontract.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace tv;
using test::entries;

class ResidentPickerTest : public QObject, test::Probe {
    Q_OBJECT

    std::unique_ptr<test::OfficeData> tables;
    std::unique_ptr<test::ScreenContext> context;
    FakePlatform* platform = nullptr;
    AppContext* ctx = nullptr;
    // Declared before the picker, which delivers its choice here, so it outlives the dialog.
    PickerResult result;
    std::unique_ptr<ResidentPicker> picker;

    QWidget* probed() const override { return picker.get(); }
    QComboBox* choice(const char* level) { return get<QComboBox>(QString::fromLatin1(level) + "Choice"); }
    QTableView* list(const char* level) { return get<QTableView>(QString::fromLatin1(level) + "List"); }
    void choose(const char* level, const QString& entry)
    {
        // Qualified because the choose declared in this class hides the inherited one.
        Probe::choose(QString::fromLatin1(level) + "Choice", entry);
    }

private Q_SLOTS:
    void init()
    {
        tables = std::make_unique<test::OfficeData>();
        tables->putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}, {"02", "河畔", {}, {}, {}, {}, {}, {}}});
        using test::OfficeData;
        // Room 102 is put before 101, so a preview of the lowest room cannot come right by stored
        // order alone. Community 01 has buildings 01 and 02, and its building 01 has units 01 and
        // 02.
        tables->putResidents({OfficeData::resident("010101102", "张二", "05711234567"),
                              OfficeData::resident("010101101", "张一", "0571-7654321"),
                              OfficeData::resident("010102101", "李一"), OfficeData::resident("010201101", "王一"),
                              OfficeData::resident("020101101", "赵一")});
        context = std::make_unique<test::ScreenContext>(tables->db());
        platform = &context->platform;
        ctx = &context->ctx;
        result = PickerResult{"020101101", ""}; // the caller's earlier pick
        // Sets the earlier number aside: xqxz_xqh reads as empty while the picker stays open and
        // as 020101101 again after an abandoned pick. This has to happen before the result goes to
        // the picker.
        result.beginPick();
        picker = std::make_unique<ResidentPicker>(*ctx, result);
        // The refusal test asks for the application's focus widget, and there is none unless the
        // window is active.
        QVERIFY(test::showActive(picker.get()));
    }
    void cleanup()
    {
        // Taken down from user to used: the picker works on the context, and the context on the
        // database.
        picker.reset();
        context.reset();
        tables.reset();
    }

    void opensWithEveryCommunityAndNothingBelow()
    {
        QCOMPARE(entries(choice("community")), QStringList({"00全部小区", "01阳光", "02河畔"}));
        QCOMPARE(choice("community")->currentIndex(), 0);
        QCOMPARE(entries(choice("building")), QStringList({"全部栋"}));
        QCOMPARE(entries(choice("unit")), QStringList({"全部单元"}));
        QCOMPARE(entries(choice("room")), QStringList({"全部住户"}));
        for (const char* level : {"building", "unit", "room"})
            QCOMPARE(list(level)->model()->rowCount(), 0);
        QCOMPARE(text("selectionPreview"), QString("全部小区 全部栋 全部单元 全部住户"));
        QCOMPARE(text("previewNumber"), QString());
    }

    void okWithoutAResidentRefusesAndStaysOpen()
    {
        click("ok");
        QCOMPARE(platform->lastMessage(), MessageBox{"你选择的用户不正确,请重新选择!"});
        QVERIFY(picker->isVisible());
        // Retries while events run, as the focus may move after the click has returned.
        QTRY_COMPARE(QApplication::focusWidget(), choice("community"));
        QCOMPARE(result.xqxz_xqh, QString());
    }

    void narrowsLevelByLevelAndPreviewsTheResident()
    {
        // Watches the room list's model for the whole test, so an inconsistent reset or row change
        // fails it while the choices fill and empty the list.
        QAbstractItemModelTester tester(list("room")->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        choose("community", "01阳光");
        QCOMPARE(entries(choice("building")), QStringList({"全部栋", "01栋", "02栋"}));
        QCOMPARE(entries(choice("unit")), QStringList({"全部单元"}));
        choose("building", "01栋");
        QCOMPARE(entries(choice("unit")), QStringList({"全部单元", "01单元", "02单元"}));
        choose("unit", "01单元");
        QCOMPARE(entries(choice("room")), QStringList({"全部住户", "101号", "102号"}));
        QCOMPARE(choice("room")->currentText(), QString("全部住户"));
        QCOMPARE(text("selectionPreview"), QString("01阳光 01栋 01单元 全部住户"));
        // The lowest room of the unit is previewed.
        const QStringList previewed{text("previewNumber"), text("previewName"), text("previewAddress"),
                                    text("previewTelephone")};
        // The room box still stands on its all entry, yet a resident is already shown: choosing
        // the unit was enough.
        QCOMPARE(previewed, QStringList({"010101101", "张一", "01栋01单元101号", "0571-7654321"}));

        choose("room", "102号");
        QCOMPARE(text("previewNumber"), QString("010101102"));
        QCOMPARE(text("selectionPreview"), QString("01阳光 01栋 01单元 102号"));

        // Another building empties the rooms but leaves the resident shown; "确定" returns it.
        choose("building", "02栋");
        QCOMPARE(entries(choice("room")), QStringList({"全部住户"}));
        QCOMPARE(text("previewNumber"), QString("010101102"));
        click("ok");
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        // The result comes from the preview and not from the boxes, which by now stand on building
        // 02 with no unit or room chosen.
        QCOMPARE(result.xqxz_xqh, QString("010101102"));
    }

    void anAllEntryEmptiesTheLevelsBelowAndAnotherCommunityThePreview()
    {
        choose("community", "01阳光");
        choose("building", "01栋");
        choose("unit", "01单元");
        QVERIFY(!text("previewNumber").isEmpty());
        choose("building", "全部栋");
        QCOMPARE(entries(choice("unit")), QStringList({"全部单元"}));
        QCOMPARE(list("unit")->model()->rowCount(), 0);
        // Going back to all buildings empties the levels below but keeps the resident shown; it
        // takes the change of community that follows to clear the preview.
        QVERIFY(!text("previewNumber").isEmpty());
        choose("community", "02河畔");
        QCOMPARE(text("previewNumber"), QString());
        QCOMPARE(entries(choice("building")), QStringList({"全部栋", "01栋"}));
        choose("community", "00全部小区");
        QCOMPARE(entries(choice("building")), QStringList({"全部栋"}));
    }

    void movingToAListRowChoosesItsEntry()
    {
        QTableView* communities = list("community");
        // The list has no all entry, so its rows lie one behind the box: row 1 here is 02河畔, which
        // has index 2 in the box.
        communities->selectionModel()->setCurrentIndex(communities->model()->index(1, 0),
                                                       QItemSelectionModel::ClearAndSelect);
        QCOMPARE(choice("community")->currentText(), QString("02河畔"));
        QCOMPARE(entries(choice("building")), QStringList({"全部栋", "01栋"}));
        choose("community", "01阳光");
        // The link works both ways: a choice in the box moves the list's current row, here to 0
        // for 01阳光.
        QCOMPARE(communities->currentIndex().row(), 0);
        QTableView* buildings = list("building");
        buildings->selectionModel()->setCurrentIndex(buildings->model()->index(1, 0),
                                                     QItemSelectionModel::ClearAndSelect);
        QCOMPARE(choice("building")->currentText(), QString("02栋"));
        // Building 02 of community 01 has the resident 010201101 alone, hence the single unit.
        QCOMPARE(entries(choice("unit")), QStringList({"全部单元", "01单元"}));
    }

    void leavingWithoutConfirmingGivesBackThePreviousResult_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("取消") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Esc") << 2;
    }
    void leavingWithoutConfirmingGivesBackThePreviousResult()
    {
        QFETCH(int, how);
        choose("community", "01阳光");
        choose("building", "01栋");
        choose("unit", "01单元"); // a resident is previewed, never confirmed
        QCOMPARE(text("previewNumber"), QString("010101101"));
        // Three ways out that must end alike: hidden, rejected, and with the earlier result
        // restored.
        if (how == 0)
            click("cancel");
        else if (how == 1)
            picker->close();
        else
            QTest::keyClick(picker.get(), Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->result(), int(QDialog::Rejected));
        // The previewed 010101101 is dropped, and the number held before beginPick is back.
        QCOMPARE(result.xqxz_xqh, QString("020101101"));
    }
};

QTEST_MAIN(ResidentPickerTest)
#include "residentpicker_test.moc"
