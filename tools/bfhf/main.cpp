// bfhf, the archiver of the backups: packs the data directory into a zip archive and restores
// it from one. Run in the office directory (the one holding data/); exit code 0 only when
// everything was done, else a one-line reason on stderr (exit code 3: the backup's tables are
// damaged, nothing was changed).
//
//   bfhf a -ibck -r -k -o+ -y <archive> data\*.*     (or data/*.*)
//   bfhf x -ibck -r -o+ -y <archive> *.*
#include "archive.h"

#include "store/restoreswap.h"

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kData = "data";

int usage()
{
    std::fputs(
        "参数错误。用法: bfhf a -ibck -r -k -o+ -y <备份文件> data\\*.*  或  bfhf x -ibck -r -o+ -y <备份文件> *.*\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    const std::set<std::string> switches = command == "a" ? std::set<std::string>{"-ibck", "-r", "-k", "-o+", "-y"}
                                                          : std::set<std::string>{"-ibck", "-r", "-o+", "-y"};
    std::vector<std::string> operands;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (operands.empty() && !arg.empty() && arg.front() == '-') {
            if (!switches.count(arg))
                return usage();
            continue;
        }
        operands.push_back(arg);
    }
    if (operands.size() != 2 || operands[0].empty())
        return usage();
    try {
        const std::filesystem::path root = std::filesystem::current_path();
        if (command == "a") {
            if (operands[1] != std::string(kData) + "\\*.*" && operands[1] != std::string(kData) + "/*.*")
                return usage();
            bfhf::pack(root, kData, operands[0]);
        } else if (command == "x") {
            if (operands[1] != "*.*")
                return usage();
            bfhf::unpack(operands[0], root, kData);
        } else {
            return usage();
        }
    } catch (const bfhf::Damaged& d) {
        std::fprintf(stderr, "%s\n", d.what());
        return tv::restoreswap::kDamagedExit;
    } catch (const bfhf::Failure& f) {
        std::fprintf(stderr, "%s\n", f.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "操作失败: %s\n", e.what());
        return 1;
    }
    return 0;
}
