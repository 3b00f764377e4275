#pragma once
#include "support/officedata.h"
#include "support/probe.h"

#include <QApplication>
#include <QtTest>
#include <memory>

namespace tv::test {

// What the test of an entry dialog `Screen` over the tables of `Data` holds, how it opens and
// closes the dialog, and the probe of its widgets.
template <class Screen, class Data> struct DialogFixture : Probe {
    std::unique_ptr<Data> tables;
    std::unique_ptr<ScreenContext> context;
    FakePlatform* platform = nullptr;
    AppContext* ctx = nullptr;
    std::unique_ptr<Screen> screen;

    // Opens the dialog over `ctx`, shown and the active window.
    void open()
    {
        screen = std::make_unique<Screen>(*ctx);
        QVERIFY(test::showActive(screen.get()));
    }
    // The dialog, then the context, then the tables.
    void closeAll()
    {
        screen.reset();
        context.reset();
        tables.reset();
    }
    QWidget* probed() const override { return screen.get(); }
    // The object name of the widget with the focus; empty when none has it.
    QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
};

} // namespace tv::test
