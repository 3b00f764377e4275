#pragma once
#include "support/officedata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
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

// A list screen `Screen` over the tables of `Data`, and what its tests ask of its widgets by
// their object names.
template <class Screen, class Data = OfficeData>
struct OpenedScreen {
    Data data;
    ScreenContext s{data.db()};
    std::unique_ptr<Screen> screen;

    // Opens the screen over what the tables hold now, shown and the active window.
    void open()
    {
        screen = std::make_unique<Screen>(s.ctx);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }

    template <class T = QPushButton> T* get(const QString& name) const { return screen->template findChild<T*>(name); }
    QLineEdit* box(const char* name) const { return get<QLineEdit>(QLatin1String(name)); }
    QTableView* list() const { return get<QTableView>(QStringLiteral("list")); }
    void click(const QString& name) const { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
    int row() const { return list()->selectionModel()->currentIndex().row(); }
    // The first column of the list, top to bottom.
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out << list()->model()->index(r, 0).data().toString();
        return out;
    }
};

} // namespace tv::test
