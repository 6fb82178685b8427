// Every test process gets a temporary folder of its own (ctest runs tests in parallel
// processes; two tests must never share a data folder or a scratch file by accident).
// GoogleTest's TempDir() follows TEST_TMPDIR, which is set here before main runs.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct ProcessTempDir {
    std::string path;
    ProcessTempDir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/castra-tests-XXXXXX";
        if (mkdtemp(base.data())) {
            path = base + "/";
            setenv("TEST_TMPDIR", path.c_str(), 1);
        }
    }
    ~ProcessTempDir() {
        // Forked children (the save crash test) must not remove their parent's folder.
        if (!path.empty() && getpid() == owner) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
    pid_t owner = getpid();
};

const ProcessTempDir g_processTempDir;

} // namespace
