/*
 * Checks the conversion of data/gly.dbf between its plain and its scrambled form.
 * scramble::mapByte translates single bytes and scramble::bringTo rewrites the file into the form
 * asked for; the tests compare the raw bytes before and after, also for unreadable content and for
 * a write that fails midway.
 */
#include "store/io.h"
#include "store/scramble.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/programdir.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

// Relies on the program directory already holding a gly table. The database is local, so it is
// closed before the caller reads the file's bytes.
void addAdministrator(const test::ProgramDir& p)
{
    Database db(p.path());
    Table& gly = db.table("gly");
    Row r = gly.blankRow();
    r[0] = QStringLiteral("001");
    r[1] = QStringLiteral("王经理");
    r[2] = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
    r[3] = QStringLiteral("超级用户");
    // The fields from index 4 on are all logical, and each is set to true.
    for (size_t i = 4; i < r.size(); ++i)
        r[i] = true;
    UnitOfWork u(db);
    u.append(gly, r);
    u.commit();
}

} // namespace

TEST(Scramble, MappingIsItsOwnInverseAndMoves48)
{
    // Being its own inverse for all 256 values also makes the mapping one-to-one, so no two bytes
    // can merge and lose data.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(scramble::mapByte(scramble::mapByte(static_cast<unsigned char>(b))), b);
    // 48 is the first byte of the plain file. If it mapped to itself, that byte could not tell the
    // two forms apart.
    EXPECT_NE(scramble::mapByte(48), 48);
}

TEST(Scramble, RoundTripIsByteForByteAndIdempotent)
{
    test::ProgramDir p;
    addAdministrator(p);
    const QByteArray plain = p.bytes("data/gly.dbf");
    Database db(p.path());

    scramble::bringTo(db, scramble::Form::Scrambled);
    const QByteArray scrambled = p.bytes("data/gly.dbf");
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_EQ(static_cast<unsigned char>(scrambled[0]), scramble::mapByte(48));
    for (qsizetype i = 0; i < plain.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(scrambled[i]), scramble::mapByte(static_cast<unsigned char>(plain[i])));

    scramble::bringTo(db, scramble::Form::Scrambled); // already scrambled: unchanged
    EXPECT_EQ(p.bytes("data/gly.dbf"), scrambled);
    scramble::bringTo(db, scramble::Form::Plain);
    EXPECT_EQ(p.bytes("data/gly.dbf"), plain);
    scramble::bringTo(db, scramble::Form::Plain);
    EXPECT_EQ(p.bytes("data/gly.dbf"), plain);
    EXPECT_EQ(db.table("gly").rowCount(), 1u);
}

TEST(Scramble, UnreadableFilesAreRefusedAndLeftUntouched)
{
    struct Case {
        const char* what;
        QByteArray content;
        bool remove;
    };
    QByteArray foreign(64, '\x11');
    foreign[0] = char(scramble::mapByte(48)); // right first byte, another mapping for the rest
    const Case cases[] = {
        {"missing", {}, true},
        {"empty", QByteArray(), false},
        {"unknown first byte", QByteArray("\x77garbage", 8), false},
        {"another program's scrambling", foreign, false},
    };
    for (const auto& c : cases) {
        test::ProgramDir p;
        if (c.remove)
            QFile::remove(p.data("gly.dbf"));
        else
            p.write("data/gly.dbf", c.content);
        // Opened after the file is removed or replaced, so the database never sees the original
        // table.
        Database db(p.path());
        EXPECT_THROW(scramble::bringTo(db, scramble::Form::Plain), StoreError) << c.what;
        if (!c.remove)
            EXPECT_EQ(p.bytes("data/gly.dbf"), c.content) << c.what;
        else
            EXPECT_FALSE(io::exists(p.data("gly.dbf")));
    }
}

TEST(Scramble, CrashAtAnyWriteLeavesOneWholeForm)
{
    test::ProgramDir base;
    addAdministrator(base);
    const QByteArray plain = base.bytes("data/gly.dbf");
    // The expected form is built with mapByte alone, so that it does not depend on the bringTo
    // under test.
    QByteArray scrambled = plain;
    for (auto& c : scrambled)
        c = char(scramble::mapByte(static_cast<unsigned char>(c)));
    for (int k = 0; k < 20; ++k) {
        test::ProgramDir p;
        p.write("data/gly.dbf", plain);
        Database db(p.path());
        io::failAfter(k);
        bool done = false;
        try {
            scramble::bringTo(db, scramble::Form::Scrambled);
            done = true;
        } catch (const StoreError&) {
        }
        io::failAfter(-1);
        const QByteArray now = p.bytes("data/gly.dbf");
        // No recovery runs before this check: the file itself must be whole in one of the two
        // forms right after the failure.
        EXPECT_TRUE(now == plain || now == scrambled) << "k=" << k;
        // The first k that the conversion survives ends the loop, since a larger k would add no
        // new point of failure.
        if (done) {
            EXPECT_EQ(now, scrambled);
            break;
        }
    }
}
