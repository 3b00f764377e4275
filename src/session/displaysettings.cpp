/*
 * Picks the start-up picture and flags from the first config row, creating that row when the table
 * has none. With rotation on, the stored number moves on by one per call and is saved, so the next
 * start continues from there. A picture path is handed out only after the file was found on disk.
 */
#include "displaysettings.h"

#include "store/io.h"
#include "store/unitofwork.h"

namespace tv {

namespace {
const QString kConfig = QStringLiteral("config");
}

QString backgroundPicture(const QString& programDir, const QString& number)
{
    return programDir + QStringLiteral("/img/bg/bg") + number + QStringLiteral(".jpg");
}

QString nextBackground(const QString& current)
{
    // Text that is not a number converts to 0 and so gives "01". "06" gives 7 and stays, as 7 + 1
    // is not above 8; "07" gives 8 and wraps to "01".
    int next = current.trimmed().toInt() + 1;
    if (next + 1 > 8)
        next = 1;
    return QString::number(next).rightJustified(2, QLatin1Char('0'));
}

DisplaySettings applyDisplaySettings(Database& db)
{
    DisplaySettings out;
    Table& config = db.table(kConfig);
    const int fAuto = config.field(u"自动登陆"), fCheck = config.field(u"检测分辩率"), fUser = config.field(u"用户名"),
              fPassword = config.field(u"密码"), fCommunity = config.field(u"小区名"),
              fBackground = config.field(u"背景"), fRotate = config.field(u"自动背景");

    std::optional<std::uint32_t> row;
    // The scan visits the rows in turn, and the empty check keeps the record number of the first
    // one.
    config.scan([&](const RecordView& r) {
        if (!row)
            row = r.recno();
    });

    if (!row) {
        Row r = config.blankRow();
        r[fAuto] = false;
        r[fCheck] = true;
        r[fUser] = QString();
        r[fPassword] = QString();
        r[fCommunity] = QString();
        r[fBackground] = QStringLiteral("01");
        r[fRotate] = false;
        UnitOfWork u(db);
        u.append(config, r);
        u.commit();
        const QString pic = backgroundPicture(db.programDir(), QStringLiteral("01"));
        if (io::exists(pic))
            out.background = pic;
        return out;
    }

    const RecordView r = config.at(*row);
    out.checkResolution = r.logical(fCheck);
    if (r.logical(fRotate)) {
        const QString next = nextBackground(r.text(fBackground));
        const QString pic = backgroundPicture(db.programDir(), next);
        UnitOfWork u(db);
        if (io::exists(pic)) {
            out.background = pic;
            u.set(config, *row, fBackground, next);
        } else {
            // Switching rotation off in the table is what keeps the report from coming back at the
            // next start. The stored number stays as it was.
            out.backgroundMissing = true;
            u.set(config, *row, fRotate, false);
        }
        u.commit();
    } else {
        const QString pic = backgroundPicture(db.programDir(), r.text(fBackground));
        if (io::exists(pic))
            out.background = pic;
    }
    return out;
}

} // namespace tv
