// The first-run setup's three rows are one unit of work: whichever write fails — the program
// dying there — the next start finds all three rows or none.
#include "session/password.h"
#include "shell/firstrun.h"

#include "store/database.h"
#include "store/io.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "support/tempdata.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

const firstrun::Input kInput{QStringLiteral("阳光物业公司"), QStringLiteral("王管理"),   QStringLiteral("Kai-men 7"),
                             QStringLiteral("Kai-men 7"),    QStringLiteral("阳光小区"), QStringLiteral("01")};

struct Seen {
    std::uint32_t dw, xq, gly;
    QString password; // stored in the gly row
};

Seen afterRestart(const test::TempData& p)
{
    Database db(p.path());
    db.recover();
    Table& gly = db.table("gly");
    const QString stored = gly.liveCount() ? gly.at(0).text(gly.field(u"密码")) : QString();
    return {db.table("dw").liveCount(), db.table("xq").liveCount(), gly.liveCount(), stored};
}

// The three tables the setup writes; gly with the narrow 密码 field of an older installation.
void makeTables(const test::TempData& d, bool narrowGly)
{
    FieldList gly = schema::gly();
    for (FieldDef& f : gly)
        if (narrowGly && f.name == u"密码")
            f.width = 12;
    d.make("gly", gly);
    d.make("xq", schema::xq());
    d.make("dw", schema::dw());
}

} // namespace

TEST(FirstRunWrite, TheThreeRowsAreOnDiskTogetherOrNotAtAll)
{
    for (const bool narrow : {false, true}) {
        for (int k = 0;; ++k) {
            SCOPED_TRACE(testing::Message() << (narrow ? "older gly, " : "") << "failing write " << k);
            test::TempData p;
            makeTables(p, narrow);
            bool failed = false;
            {
                Database db(p.path());
                io::failAfter(k);
                try {
                    firstrun::write(db, kInput);
                } catch (const StoreError&) {
                    failed = true;
                }
                // The database goes with the fault still in force: its clean-up reaches the disk
                // no more than a dead process's would.
            }
            io::failAfter(-1);
            const Seen s = afterRestart(p);
            const bool all = s.dw == 1 && s.xq == 1 && s.gly == 1 && password::isProtected(s.password);
            const bool none = s.dw == 0 && s.xq == 0 && s.gly == 0;
            EXPECT_TRUE(all || none) << "dw " << s.dw << ", xq " << s.xq << ", gly " << s.gly;
            if (!failed) {
                EXPECT_TRUE(all);
                EXPECT_TRUE(password::matches(kInput.password, s.password));
                break;
            }
        }
    }
}

TEST(FirstRunWrite, AValueTooWideForItsFieldWritesNothing)
{
    test::TempData p;
    makeTables(p, false);
    firstrun::Input in = kInput;
    in.community = QStringLiteral("很长的小区名").repeated(10);
    {
        Database db(p.path());
        EXPECT_THROW(firstrun::write(db, in), StoreError);
    }
    const Seen s = afterRestart(p);
    EXPECT_EQ(s.dw + s.xq + s.gly, 0u);
}
