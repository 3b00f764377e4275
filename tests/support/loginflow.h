#pragma once
// Driving the first-run setup and the login screen through their widgets, for tests of the
// screens after them: the modal windows are acted on as they come (support/modal.h).
#include "support/modal.h"
#include "support/probe.h"

#include "shell/firstrun.h"
#include "store/database.h"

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
    firstrun::write(
        db, {r.organization, r.administrator, r.password, r.password, r.community, firstrun::communityNumber(db)});
}

inline void fillFirstRun(QWidget* zc, const Registration& r)
{
    const Probe p(zc);
    p.type("zc_organization", r.organization);
    p.type("zc_administrator", r.administrator);
    p.type("zc_password", r.password);
    p.type("zc_password_again", r.password);
    p.type("zc_community", r.community);
}

// Chooses the community and the administrator by name, types the password and confirms.
inline void logInAs(QWidget* logo, const QString& community, const QString& administrator, const QString& password)
{
    const Probe p(logo);
    p.choose("logo_community", community);
    p.choose("logo_administrator", administrator);
    p.type("logo_password", password);
    p.click("logo_confirm");
}

// Answers whichever comes next: the first-run setup, registering `r` and then logging in as
// `r` on the login screen that follows it, or the login screen straight away.
inline void passFirstRunAndLogin(const Registration& r = {})
{
    onNextModal([r](QWidget* w) {
        if (w->objectName() == QLatin1String("zc")) {
            fillFirstRun(w, r);
            passFirstRunAndLogin(r); // the login screen comes next
            Probe(w).click("zc_confirm");
            return;
        }
        logInAs(w, r.community, r.administrator, r.password);
    });
}

} // namespace tv::test
