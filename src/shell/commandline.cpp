/*
 * Reads the arguments from left to right into one CommandLine and stops at the first that is
 * wrong; the texts for the other answers are built here too, but printing is left to the caller.
 */
#include "commandline.h"
#include "version.h"

namespace tv {

CommandLine CommandLine::parse(const QStringList& args)
{
    CommandLine out;
    // Sets the action and the reason together, so a refusal carries its text, and overrides a
    // --version or --help seen earlier.
    const auto refuse = [&out](const QString& why) {
        out.action = Action::Refuse;
        out.error = why;
        return out;
    };
    // The scan goes on after --version or --help: the later of the two wins, and a bad argument
    // behind them still refuses.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--version")) {
            out.action = Action::Version;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out.action = Action::Help;
        } else if (a == QLatin1String("--home") || a.startsWith(QLatin1String("--home="))) {
            // "--home" has 6 characters, so anything longer is the joined form: "--home=/srv/a"
            // has 13, and mid(7) gives "/srv/a". "--home=" gives an empty directory and is refused
            // below.
            const bool joined = a.size() > 6;
            if (!joined && i + 1 == args.size())
                return refuse(QStringLiteral("选项 --home 后面缺少目录"));
            const QString dir = joined ? a.mid(7) : args[++i];
            if (dir.isEmpty())
                return refuse(QStringLiteral("选项 --home 后面缺少目录"));
            // An empty directory was refused above, so a filled home can only come from an earlier
            // --home.
            if (!out.home.isEmpty())
                return refuse(QStringLiteral("选项 --home 只能给一次"));
            out.home = dir;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return refuse(QStringLiteral("未知的选项 %1").arg(a));
        } else {
            return refuse(QStringLiteral("多余的参数 %1").arg(a));
        }
    }
    return out;
}

QString CommandLine::versionText() { return QStringLiteral("tarvelo %1\n").arg(programVersion()); }

QString CommandLine::helpText()
{
    return QStringLiteral("用法: tarvelo [--home 目录]\n"
                          "物业收费: 小区住户资料、收费项目、抄表与固定类收费单据、柜台收费和收费单打印。\n"
                          "\n"
                          "选项:\n"
                          "  --home 目录   使用该目录中的数据 (data、日志和锁); 目录没有数据时新建一份空数据\n"
                          "  --version     显示版本后退出\n"
                          "  --help        显示本说明后退出\n"
                          "\n"
                          "不给 --home 时: 程序所在的目录中有可写的 data 目录就用程序所在的目录,\n"
                          "否则用 $XDG_DATA_HOME/tarvelo (通常是 ~/.local/share/tarvelo)。\n");
}

} // namespace tv
