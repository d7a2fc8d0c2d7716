// Times a save (journal, flushes, values in place, journal removed) over a 1 KB saved game
// and over a 2 GB sparse file, in a scratch directory, and prints both, their ratio and the
// sparse file's blocks on disk before and after. A save costs what its bytes cost, so the
// ratio should stay near 1 and the blocks unchanged.
//
// Usage: savegame_bench [saves per file] [directory to work in]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "savegame/file_layer.h"
#include "savegame/record_file.h"

namespace {

constexpr int recordLength = 128;
constexpr off_t sparseSize = off_t{2} << 30;

bool makeFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::string head(std::string("\x0a\x00ZK2011FILE", 12));
    const bool made =
        ::ftruncate(fd, size) == 0 &&
        ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    return made;
}

void saveOnce(zk::FileLayer& files, const std::string& name, int round) {
    zk::RecordFile file = zk::openForWriting(files, name, recordLength);
    zk::writeText(file, 1, "ZK2011FILE");
    zk::writeText(file, 2, "ANN");
    zk::writeText(file, 3, "BOB");
    for (int record = 4; record <= 9; ++record) {
        zk::writeInteger(file, record, static_cast<int16_t>(round + record));
    }
    zk::close(file);
}

double microsecondsOfOneSave(zk::FileLayer& files, const std::string& name, int round) {
    const auto start = std::chrono::steady_clock::now();
    saveOnce(files, name, round);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long long blocksOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_blocks) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int saves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::string scratch = std::string(argc > 2 ? argv[2] : ".") + "/zk-savegame-bench-XXXXXX";
    if (::mkdtemp(scratch.data()) == nullptr || ::chdir(scratch.c_str()) != 0) {
        std::perror("scratch directory");
        return 1;
    }
    if (!makeFile("SMALL.ZKF", 1026) || !makeFile("SPARSE.ZKF", sparseSize)) {
        std::perror("test files");
        return 1;
    }
    zk::SystemFileLayer files;
    const long long blocksBefore = blocksOf("SPARSE.ZKF");
    // Taken in turns, so that a slow moment of the disk falls on both alike.
    std::vector<double> smallTimes;
    std::vector<double> sparseTimes;
    for (int round = 0; round < saves; ++round) {
        smallTimes.push_back(microsecondsOfOneSave(files, "SMALL.ZKF", round));
        sparseTimes.push_back(microsecondsOfOneSave(files, "SPARSE.ZKF", round));
    }
    const double small = median(smallTimes);
    const double sparse = median(sparseTimes);
    const long long blocksAfter = blocksOf("SPARSE.ZKF");
    std::printf("save over a 1 KB file:          %9.1f us (median of %d)\n", small, saves);
    std::printf("save over a 2 GB sparse file:   %9.1f us (median of %d)\n", sparse, saves);
    std::printf("ratio sparse / small:           %9.2f\n", sparse / small);
    std::printf("sparse file st_blocks:          %lld before, %lld after\n", blocksBefore,
                blocksAfter);
    ::unlink("SMALL.ZKF");
    ::unlink("SPARSE.ZKF");
    if (::chdir("..") == 0) {
        ::rmdir(scratch.c_str());
    }
    return 0;
}
