#pragma once
#include "support/officedata.h"
#include "support/probe.h"

#include <QApplication>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace tv::test {

// The rows of a test run in edit mode and in add mode: "button", the button that enters it.
inline void editAndAddModes()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("edit") << QStringLiteral("editButton");
    QTest::newRow("add") << QStringLiteral("addButton");
}

// A list screen `Screen` over the tables of `Data`, probed by its widgets' object names.
template <class Screen, class Data = OfficeData> struct OpenedScreen : Probe {
    Data data;
    ScreenContext s{data.db()};
    std::unique_ptr<Screen> screen;

    // Opens the screen over what the tables hold now, shown and the active window.
    void open()
    {
        screen = std::make_unique<Screen>(s.ctx);
        QVERIFY(test::showActive(screen.get()));
    }

    QWidget* probed() const override { return screen.get(); }
    QTableView* list() const { return get<QTableView>("list"); }
    int row() const { return list()->selectionModel()->currentIndex().row(); }
    // The first column of the list, top to bottom.
    QStringList shown() const { return column("list"); }
};

} // namespace tv::test
