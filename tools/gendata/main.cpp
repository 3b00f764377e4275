// Writes the data directory of a generated office: gendata [--seed N] [--date yyyy-mm-dd] SCALE DIR
#include "generate.h"

#include "store/storeerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// The text is an argument to %s and never the format itself, so a percent sign in a path or
// message prints as it is.
void say(FILE* to, const QString& text) { std::fprintf(to, "%s\n", text.toLocal8Bit().constData()); }

// One line on the terminal, rewritten as the tables fill; one line per table elsewhere.
tv::gendata::Progress progressLine()
{
    // Asked once and captured by value, because the returned function outlives this call.
    const bool terminal = ::isatty(STDERR_FILENO);
    // On a terminal each report overwrites the last through the carriage return, and the newline
    // follows only when done reaches total. Elsewhere the intermediate reports print nothing, so a
    // log gets one line per finished table.
    return [terminal](const QString& table, std::uint64_t done, std::uint64_t total) {
        if (terminal)
            std::fprintf(stderr, "\r正在写入 %-5s %9llu / %llu 行", qPrintable(table),
                         static_cast<unsigned long long>(done), static_cast<unsigned long long>(total));
        if (done == total && terminal)
            std::fputs("\n", stderr);
        else if (done == total)
            std::fprintf(stderr, "已写入 %s: %llu 行\n", qPrintable(table), static_cast<unsigned long long>(total));
        std::fflush(stderr);
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Makes --version print the data version, so a script can tell whether data it has kept is
    // outdated. It has to be set before process(), which handles --version and exits.
    QCoreApplication::setApplicationVersion(QString::number(tv::gendata::kDataVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("写出一个生成的物业管理处的完整数据目录 DIR/data(同一种子、同一日期得到同样的数据)。\n"
                       "规模:small(2 个小区,200 户)、office(5 个小区,2000 户)、"
                       "stress(50 个小区,100000 户,1000000 张单据)。\n"
                       "管理员的密码是各自的管理员编号(001、002 …)。"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("随机种子(默认 1)。"), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("数据截止的日期(默认今天)。"),
                                  QStringLiteral("yyyy-mm-dd"));
    parser.addOption(seed);
    parser.addOption(date);
    parser.addPositionalArgument(QStringLiteral("SCALE"), QStringLiteral("small、office 或 stress"));
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("要建立的程序目录(不存在或为空)"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        say(stderr, QStringLiteral("用法:gendata [--seed N] [--date yyyy-mm-dd] SCALE DIR"));
        return 2;
    }
    tv::gendata::Options options;
    options.scale = args[0];
    options.target = args[1];
    bool seedOk = false;
    // seedOk turns false for text such as "abc" or a number beyond 64 bits; the returned 0 must
    // not be used as a seed then.
    options.seed = parser.value(seed).toULongLong(&seedOk);
    // A date that cannot be parsed, such as 2026-02-30, becomes an invalid QDate, which generate()
    // refuses before writing. Without --date the result depends on the day of the run.
    options.today = parser.isSet(date) ? QDate::fromString(parser.value(date), Qt::ISODate) : QDate::currentDate();
    if (!seedOk) {
        say(stderr, QStringLiteral("种子“%1”不是一个非负整数,没有写入任何内容。").arg(parser.value(seed)));
        return 2;
    }
    // The small scale leaves progress empty, which the writers accept as no reporting.
    if (options.scale != u"small")
        options.progress = progressLine();

    QElapsedTimer clock;
    clock.start();
    try {
        const tv::gendata::Summary s = tv::gendata::generate(options);
        // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the
        // order of %1 to %15. The last turns milliseconds into seconds with one decimal: 12345
        // becomes 12.3.
        say(stdout, QStringLiteral("已生成 %1 规模的数据:%2 个小区,%3 个收费项目,%4 户,%5 个管理员;"
                                   "data/%6 中 %7 条抄表记录,%8 行月份表,%9 张单据(未交 %10 张,共 %11 元),"
                                   "%12 张收据(%13 行明细,实收 %14 元)。用时 %15 秒。")
                        .arg(s.scale.name)
                        .arg(s.communities)
                        .arg(s.items)
                        .arg(s.residents)
                        .arg(s.administrators)
                        .arg(s.year)
                        .arg(s.yearly.readings)
                        .arg(s.yearly.monthRows)
                        .arg(s.yearly.bills)
                        .arg(s.yearly.openBills)
                        .arg(s.yearly.openDue.toString())
                        .arg(s.yearly.receipts)
                        .arg(s.yearly.receiptLines)
                        .arg(s.yearly.taken.toString())
                        .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    } catch (const tv::gendata::Refused& e) {
        // Refused input ends with 2, the same code as a wrong command line, because the operator
        // can correct both.
        say(stderr, e.message());
        return 2;
    } catch (const tv::StoreError& e) {
        // A table that could not be written ends with 1, which sets a storage failure apart from
        // bad arguments.
        say(stderr, e.message());
        return 1;
    }
    return 0;
}
