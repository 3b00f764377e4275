#pragma once
// Driving the first-run setup and the login screen through their widgets, for tests of the
// screens after them: the modal windows are acted on as they come (support/modal.h).
#include "support/modal.h"

#include "shell/firstrun.h"
#include "store/database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tv::test {

struct Registration {
    QString organization = QStringLiteral("阳光物业公司");
    QString administrator = QStringLiteral("王管理");
    QString password = QStringLiteral("Kai-men 7");
    QString community = QStringLiteral("阳光小区");
};

// Writes the rows the first-run setup writes, without its screen.
inline void seedFirstRun(const QString& programDir, const Registration& r = {})
{
    Database db(programDir);
    firstrun::write(db, {r.organization, r.administrator, r.password, r.password, r.community,
                         firstrun::communityNumber(db)});
}

// Types `text` key by key into the box, Chinese characters included (keyClicks takes Latin-1).
inline void type(QWidget* window, const char* box, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(box));
    edit->clear();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void click(QWidget* window, const char* button)
{
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

inline void fillFirstRun(QWidget* zc, const Registration& r)
{
    type(zc, "zc_organization", r.organization);
    type(zc, "zc_administrator", r.administrator);
    type(zc, "zc_password", r.password);
    type(zc, "zc_password_again", r.password);
    type(zc, "zc_community", r.community);
}

// Chooses the community and the administrator by name, types the password and confirms.
inline void logInAs(QWidget* logo, const QString& community, const QString& administrator, const QString& password)
{
    for (auto [box, name] : {std::pair{"logo_community", community}, std::pair{"logo_administrator", administrator}}) {
        auto* list = logo->findChild<QComboBox*>(QString::fromLatin1(box));
        list->setCurrentIndex(list->findText(name));
    }
    type(logo, "logo_password", password);
    click(logo, "logo_confirm");
}

// Answers whichever comes next: the first-run setup, registering `r` and then logging in as
// `r` on the login screen that follows it, or the login screen straight away.
inline void passFirstRunAndLogin(const Registration& r = {})
{
    onNextModal([r](QWidget* w) {
        if (w->objectName() == QLatin1String("zc")) {
            fillFirstRun(w, r);
            passFirstRunAndLogin(r);   // the login screen comes next
            click(w, "zc_confirm");
            return;
        }
        logInAs(w, r.community, r.administrator, r.password);
    });
}

} // namespace tv::test
